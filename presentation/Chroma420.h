// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace qv {

// One colour-difference plane of a W x H picture, 4:1:1 (W/4 x H, a sample shared by four
// neighbouring pixels of its row), as 4:2:0 (W/2 x H/2, one for each 2 x 2 block) into out,
// rows `stride` apart: each sample the mean, rounded, of the two the window draws that
// block's pixels with (the block's two rows share their 4:1:1 column). W a multiple of 4,
// H even.
void Chroma411To420(const uint8_t* plane, int32_t width, int32_t height, uint8_t* out,
                    int32_t stride);

}  // namespace qv
