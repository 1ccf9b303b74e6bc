// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "BenchRecordings.h"
#include "support/ActivityRecording.h"

namespace qv::bench {

// A group of 25 pictures of the still scene whose square moves over ten of them: the
// synthetic scene's groups would make an hour at 25 a second longer than a recording may
// be (2 GiB).
inline std::vector<CodedPicture> StillSceneGroup() {
    const test::ActivityScene scene{kWidth, kHeight, 25, 5, 15, 0, {}};
    VideoEncoder encoder;
    std::vector<CodedPicture> group;
    group.push_back(GroupKeyFrame(encoder, scene.Picture(0)));
    for (uint32_t i = 1; i < scene.pictures; ++i) {
        group.push_back(
            Coded(encoder.EncodeDifferenceFrame(scene.Picture(i), DifferenceFrameOptions{})));
    }
    return group;
}

}  // namespace qv::bench
