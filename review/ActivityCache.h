// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>

#include <span>
#include <vector>

#include "engine/Activity.h"

namespace qv {

// The measured activity of a recording as the sidecar's "activity" section keeps it: the
// packet, time, shown flag, changed share (hundredths of a percent) and mean difference
// (thousandths) of every picture, with the block threshold it was measured at. Capture
// times are not kept: they come back from the packet walk.
nlohmann::json ActivitySection(std::span<const PictureActivity> pictures);

// The pictures of a section; false when it is absent, of another threshold or damaged.
bool PicturesOfSection(const nlohmann::json& section, std::vector<PictureActivity>& pictures);

}  // namespace qv
