// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/Activity.h"

namespace qv {

// Per column of a time axis `columns` wide over [0, durationMs]: the largest changed share
// of the shown pictures there. Figures come from companions and sidecars, so a picture
// whose time lies outside the recording or whose share is not a number from 0 to 100 is
// left out rather than drawn somewhere.
std::vector<float> BinActivity(std::span<const PictureActivity> pictures, uint32_t durationMs,
                               int columns);

// Marks as not shown the pictures the player could not present at their time (outside
// [0, durationMs]) or whose share is not a number from 0 to 100: the window neither draws
// them nor lets them begin or end a stretch. Returns how many it hid.
size_t HideImpossiblePictures(std::vector<PictureActivity>& pictures, uint32_t durationMs);

}  // namespace qv
