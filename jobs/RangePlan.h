// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "container/MsdHeader.h"

namespace qv {

// One stretch of a video recording for a run of its own. Every range but the first
// begins at a start point: a key picture that needs no reference and carries its own
// code tables, so that a run started at its time finds the decoder as a run from the
// beginning would. The range ends where the next one begins.
struct PictureRange {
    // Main packet index of the start point (0 for the first range: the run decides).
    uint32_t firstPacket = 0;
    // Where the run of the range starts.
    uint32_t startMs = 0;
    // Video packets a run from the first range's start presents before this range.
    uint64_t picturesBefore = 0;
};

// Splits the recording at start points later than startMs and no later than endMs into
// ranges of at least rangePictures video packets each (at least 1). A recording whose
// packets cannot all be walked is split only where the walk reached. Always one range
// at least.
std::vector<PictureRange> PlanPictureRanges(const std::string& path, const MsdHeader& header,
                                            uint32_t startMs, uint32_t endMs,
                                            uint32_t rangePictures);

}  // namespace qv
