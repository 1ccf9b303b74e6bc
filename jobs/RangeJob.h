// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ClockOffset.h"

#include "video/SecurityCode.h"

namespace qv {

// A stretch of one recording to work on: [startMs, endMs] in recorded time (the whole
// recording by default), decoded under code on `jobs` worker threads.
struct RangeJob {
    std::string recording;
    SecurityCode code;
    uint32_t startMs = 0;
    uint32_t endMs = UINT32_MAX;
    int jobs = 1;
    // The recorder clock against a reference, carried into the range's report.
    std::vector<ClockOffsetEntry> clockOffsets;
};

}  // namespace qv
