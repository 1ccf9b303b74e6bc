// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "util/File.h"
#include "writer/YuvPicture.h"

namespace qv {

// Reads the pictures of a YUV4MPEG2 file with 4:2:0, 4:4:4 or 4:1:1 chroma, as 4:1:1.
class Y4mReader {
  public:
    // False with a reason when the file cannot be read or its header is not usable.
    bool Open(const std::string& path, std::string& reason);

    uint32_t Width() const { return width; }
    uint32_t Height() const { return height; }
    // The frame interval of the header's F ratio, 0 when it has none.
    uint32_t FrameIntervalMs() const { return frameIntervalMs; }

    // The next picture; false at the end of the file, or with a reason when it is broken.
    bool Next(YuvPicture& picture, std::string& reason);

  private:
    enum class Chroma { k420, k444, k411 };
    bool ReadLine(std::string& line);

    File file;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t frameIntervalMs = 0;
    Chroma chroma = Chroma::k420;
};

}  // namespace qv
