// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/Chroma420.h"

namespace qv {

// Turns a 4:1:1 colour plane into a 4:2:0 one by averaging each pair of rows, halves rounded up,
// and using every mean twice: 10 above 13 gives 12 in two neighbouring columns.
void Chroma411To420(const uint8_t* plane, int32_t width, int32_t height, uint8_t* out,
                    int32_t stride) {
    const int32_t inWidth = width / 4;
    for (int32_t row = 0; row + 1 < height; row += 2) {
        const uint8_t* upper = plane + static_cast<int64_t>(row) * inWidth;
        const uint8_t* lower = upper + inWidth;
        uint8_t* to = out + static_cast<int64_t>(row / 2) * stride;
        for (int32_t x = 0; x < width / 2; ++x) {
            to[x] = static_cast<uint8_t>((upper[x / 2] + lower[x / 2] + 1) / 2);
        }
    }
}

}  // namespace qv
