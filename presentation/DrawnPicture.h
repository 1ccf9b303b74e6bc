// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>

#include "presentation/PictureConversion.h"

namespace qv {

// One decoded picture: Y of W x H samples, U (red difference) and V (blue difference) of
// W/4 x H each.
struct PicturePlanes {
    const uint8_t* y = nullptr;
    const uint8_t* u = nullptr;
    const uint8_t* v = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t halfSize = 0;
};

// A decoded picture brought to the size the window draws it at before stretching
// (DrawnSizeOf), either as planes (each widened and enlarged with the averaging of the
// pixels) or as top-down blue-green-red pixels. The buffers hold the largest drawn
// picture and are allocated once.
class DrawnPicture {
  public:
    static constexpr int32_t kLargestLuma = 640 * 480;

    // False when memory cannot be had.
    bool Allocate();

    // False for a picture larger than 640 x 480 samples, of a width that is not a multiple
    // of 4, or when the enlargement's working memory cannot be had.
    bool DrawPlanes(const PicturePlanes& picture);
    bool DrawPixels(const PicturePlanes& picture);

    int32_t Width() const { return size.width; }
    int32_t Height() const { return size.height; }
    const uint8_t* Y() const { return planes[0].get(); }
    const uint8_t* U() const { return planes[1].get(); }
    const uint8_t* V() const { return planes[2].get(); }
    const uint8_t* Pixels() const { return pixels.get(); }

  private:
    bool DrawPlane(const uint8_t* in, int32_t width, int32_t height, int32_t plane);

    DrawnSize size{};
    std::unique_ptr<uint8_t[]> planes[3];
    std::unique_ptr<uint8_t[]> pixels;
    std::unique_ptr<uint8_t[]> converted;
};

}  // namespace qv
