// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace qv {

// Y/U/V planes to 3-byte pixels in blue, green, red order, rows packed without padding.
// Y holds W x H samples; U (red difference) and V (blue difference) hold W/4 x H, each
// shared by four neighbouring luma samples of its row. Nothing is written when H < 1.
void ConvertBottomUp(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* out,
                     int32_t width, int32_t height);
void ConvertTopDown(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* out,
                    int32_t width, int32_t height);

// Doubles the width of H rows of W pixels into `out`: every pixel followed by the average
// of it and its right neighbour (rounded down); the last pixel is repeated.
void Widen(const uint8_t* in, uint8_t* out, int32_t width, int32_t height);

// Doubles both directions in place: `buffer` holds H rows of W pixels and has room for
// 2W x 2H. Fails, leaving the buffer as it was, only when its working memory cannot be had.
bool Enlarge(uint8_t* buffer, int32_t width, int32_t height);

// The same two steps on one plane of 1-byte samples, with the same averaging.
void WidenPlane(const uint8_t* in, uint8_t* out, int32_t width, int32_t height);
bool EnlargePlane(uint8_t* plane, int32_t width, int32_t height);

// The size a picture is drawn at before stretching: widened to 2W when not 4:3, then
// doubled in both directions when coded at half the recording's size.
struct DrawnSize {
    int32_t width;
    int32_t height;
    bool widen;
    bool enlarge;
};
DrawnSize DrawnSizeOf(int32_t width, int32_t height, int32_t halfSize);

}  // namespace qv
