// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/PictureShrink.h"

#include <cstddef>

namespace qv {

namespace {

// The first of `size` samples that out of `outSize` covers.
int32_t StartOf(int32_t out, int32_t size, int32_t outSize) {
    // Rounds down, and the 64-bit product cannot overflow. Shrinking 7 samples to 3 gives starts
    // 0, 2, 4 and an end of 7, so neighbouring ranges meet without gap or overlap.
    return static_cast<int32_t>(static_cast<int64_t>(out) * size / outSize);
}

}  // namespace

// Averages, per channel, the box of input pixels that each output pixel covers. The output must be
// at least 1 x 1 and no larger than the input in either direction; otherwise a box can be empty
// and count, the divisor, zero.
void ShrinkPixels(const uint8_t* in, int32_t width, int32_t height, uint8_t* out, int32_t outWidth,
                  int32_t outHeight) {
    const size_t stride = static_cast<size_t>(width) * 3;
    for (int32_t y = 0; y < outHeight; ++y) {
        const int32_t top = StartOf(y, height, outHeight);
        const int32_t bottom = StartOf(y + 1, height, outHeight);
        for (int32_t x = 0; x < outWidth; ++x) {
            const int32_t left = StartOf(x, width, outWidth);
            const int32_t right = StartOf(x + 1, width, outWidth);
            // 32 bits hold the sums of boxes up to about 16.8 million pixels at 255.
            uint32_t sums[3] = {0, 0, 0};
            for (int32_t row = top; row < bottom; ++row) {
                const uint8_t* pixel =
                    in + static_cast<size_t>(row) * stride + static_cast<size_t>(left) * 3;
                for (int32_t column = left; column < right; ++column, pixel += 3) {
                    sums[0] += pixel[0];
                    sums[1] += pixel[1];
                    sums[2] += pixel[2];
                }
            }
            const uint32_t count = static_cast<uint32_t>((bottom - top) * (right - left));
            uint8_t* target = out + (static_cast<size_t>(y) * static_cast<size_t>(outWidth) +
                                     static_cast<size_t>(x)) *
                                        3;
            for (int channel = 0; channel < 3; ++channel) {
                // Adding half the count rounds to nearest, with halves going up: a sum of 7 over 2
                // pixels gives 4.
                target[channel] = static_cast<uint8_t>((sums[channel] + count / 2) / count);
            }
        }
    }
}

}  // namespace qv
