// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/Command.h"
#include "writer/VideoStreamWriter.h"

namespace qv::tool {

// What `msdtool write video` makes: the pictures of a Y4M or raw RGB file, or of the
// synthetic scene.
struct VideoWriteRequest {
    std::string y4mPath;
    std::string rgbPath;  // packed RGB24 pictures of the resolution's size
    double syntheticSeconds = 2.0;
    int32_t resolutionCode = -1;   // -1: the Y4M file's size, else 640 x 480
    uint32_t frameIntervalMs = 0;  // 0: the Y4M file's rate, else 40
    char revision = '2';
    VideoStreamOptions stream;
    // The capture clock of the first packet and where it is set again.
    CaptureTime captureStart = WriterOptions{}.start;
    std::vector<CaptureJump> captureJumps;
};

// Takes --y4m, --rgb, --synthetic, --resolution, --interval, --key-interval, --relative,
// --no-difference, --table-mode, --fine, --tolerance, --security-code, --setup,
// --revision, --capture-start and --capture-jump (repeated); false with a reason on a bad value.
bool TakeVideoWriteOptions(Arguments& arguments, VideoWriteRequest& request, std::string& reason);
bool WriteVideoRecording(const std::string& outPath, uint32_t companions,
                         const VideoWriteRequest& request, std::string& reason);
// Two seconds of the synthetic scene at 640 x 480, 25 pictures a second, in groups of ten:
// a key frame that puts its tables in force, a relative key frame, then difference frames.
bool WriteDemoRecording(const std::string& outPath, uint32_t companions, std::string& reason);

}  // namespace qv::tool
