// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace qv {

class Prompt;

// A thin writer over libjpeg for the stills. A fatal library error is shown in a box
// "JPEG Fatal Error" with the library's text (when a prompt is given) and fails the write.
class JpegFile {
  public:
    explicit JpegFile(Prompt* prompt) : prompt(prompt) {}

    // Blue-green-red pixels to red-green-blue in place; 0 when pixels is null.
    static int SwapRedBlue(uint8_t* pixels, int32_t width, int32_t height);

    // Writes width x height RGB pixels, rows from the top, as a baseline JPEG file; 1 on
    // success. A file that cannot be opened fails without a message. A comment, when
    // given, becomes the file's comment marker.
    int WriteJpeg(const std::string& path, const uint8_t* pixels, int32_t width, int32_t height,
                  int32_t quality, const std::string& comment = {}) const;

  private:
    Prompt* prompt;
};

}  // namespace qv
