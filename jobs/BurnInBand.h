// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv {

// A band below the picture that carries a line of text, drawn with Pango on Cairo in white
// on black, so that the picture itself (and the clock a recorder prints into its corner)
// stays as it was. Its size follows the picture's width so that the text stays legible at
// every size. One per thread.
class BurnInBand {
  public:
    BurnInBand();
    ~BurnInBand();
    BurnInBand(const BurnInBand&) = delete;
    BurnInBand& operator=(const BurnInBand&) = delete;

    // Rows of the band for pictures `width` wide (an even number).
    static int32_t HeightFor(int32_t width);

    // False when memory or the drawing surface cannot be had.
    bool Prepare(int32_t width);
    // frame holds 4:1:1 planes (Y, blue, red difference) of width x (pictureHeight +
    // HeightFor(width)); the picture's planes are in its first pictureHeight rows of each.
    // Draws the text (a cue: "CAPTURE TIME  #N  T ms") into the band's rows.
    bool Draw(const std::string& text, uint8_t* frame, int32_t pictureHeight);

  private:
    struct Surface;
    std::unique_ptr<Surface> surface;
    int32_t width = 0;
    int32_t height = 0;
};

}  // namespace qv
