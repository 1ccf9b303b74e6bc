// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/Activity.h"

namespace qv::tool {

// Draws the changed share of the pictures over recorded time as a PNG (through Cairo): the
// time axis labelled with the capture clock, the threshold as a dashed line and the
// stretches shaded. Written atomically; refuses a path that is one of keepIntact. False
// with the reason.
bool WriteActivityPlot(const std::string& path, std::span<const PictureActivity> pictures,
                       std::span<const ActivityStretch> stretches, double threshold,
                       std::span<const std::string> keepIntact, std::string& reason);

// For a process that draws no more text: hands back the caches of the font libraries, which
// they otherwise keep to the end (and a leak checker counts).
void ReleaseFontCaches();

}  // namespace qv::tool
