// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace qv {

// Shrinks `in`, W x H top-down 3-byte pixels, to outWidth x outHeight (1 <= each <= W and H):
// every pixel out is the rounded mean of the whole pixels of `in` whose area it covers, so
// a uniform picture stays uniform and a halving averages each 2 x 2 block.
void ShrinkPixels(const uint8_t* in, int32_t width, int32_t height, uint8_t* out, int32_t outWidth,
                  int32_t outHeight);

}  // namespace qv
