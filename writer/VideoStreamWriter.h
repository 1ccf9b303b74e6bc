// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include "container/PacketHeader.h"
#include "video/SecurityCode.h"
#include "writer/MsdWriter.h"
#include "writer/VideoEncoder.h"
#include "writer/YuvPicture.h"

namespace qv {

// How a video recording is cut into groups: each starts with a plain key frame, then come
// relativeFrames relative key frames, then difference frames (or, without them, plain key
// frames). tableMode 21 groups code their later pictures with the kept trees (42); a
// tableMode 0 group holds only key frames with trees of their own.
struct VideoStreamOptions {
    uint32_t frameIntervalMs = 40;
    uint32_t keyInterval = 25;  // pictures per group
    uint32_t relativeFrames = 0;
    bool differenceFrames = true;
    uint8_t tableMode = kTableModeKeep;  // of the plain key frames: 21 or 0
    bool fine = false;
    int tolerance = 6;
    SecurityCode code;
    bool setupArea = false;  // the first plain key frame goes into the setup area
};

// Encodes pictures into a recording as a careful recorder would, so every picture can be
// shown after a start, a step or a seek.
class VideoStreamWriter {
  public:
    VideoStreamWriter(MsdWriter& writer, const VideoStreamOptions& options);

    // Encodes and adds the next picture; returns what the player will show for it, or
    // nullopt when the picture's size cannot be coded.
    std::optional<YuvPicture> Add(const YuvPicture& picture);

  private:
    MsdWriter& writer;
    VideoStreamOptions options;
    VideoEncoder encoder;
    uint32_t added = 0;
    uint64_t tileMask = 0;
};

}  // namespace qv
