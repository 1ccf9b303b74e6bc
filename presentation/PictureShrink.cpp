#include "presentation/PictureShrink.h"

#include <cstddef>
#include <vector>

namespace qv {

void ShrinkPixels(const uint8_t* in, int32_t width, int32_t height, uint8_t* out, int32_t outWidth,
                  int32_t outHeight) {
    // Per column of `out`, the first column of `in` it covers; the last entry is W.
    std::vector<int32_t> columnStart(static_cast<std::size_t>(outWidth) + 1);
    for (int32_t x = 0; x <= outWidth; ++x) {
        columnStart[static_cast<std::size_t>(x)] =
            static_cast<int32_t>(static_cast<int64_t>(x) * width / outWidth);
    }
    std::vector<uint32_t> sums(static_cast<std::size_t>(outWidth) * 3);
    for (int32_t y = 0; y < outHeight; ++y) {
        const int32_t top = static_cast<int32_t>(static_cast<int64_t>(y) * height / outHeight);
        const int32_t bottom =
            static_cast<int32_t>(static_cast<int64_t>(y + 1) * height / outHeight);
        sums.assign(sums.size(), 0);
        for (int32_t row = top; row < bottom; ++row) {
            const uint8_t* pixel =
                in + static_cast<std::size_t>(row) * static_cast<std::size_t>(width) * 3;
            for (int32_t x = 0; x < outWidth; ++x) {
                uint32_t* sum = &sums[static_cast<std::size_t>(x) * 3];
                for (int32_t column = columnStart[static_cast<std::size_t>(x)];
                     column < columnStart[static_cast<std::size_t>(x) + 1]; ++column) {
                    sum[0] += pixel[0];
                    sum[1] += pixel[1];
                    sum[2] += pixel[2];
                    pixel += 3;
                }
            }
        }
        uint8_t* line = out + static_cast<std::size_t>(y) * static_cast<std::size_t>(outWidth) * 3;
        for (int32_t x = 0; x < outWidth; ++x) {
            const uint32_t count = static_cast<uint32_t>(
                (bottom - top) * (columnStart[static_cast<std::size_t>(x) + 1] -
                                  columnStart[static_cast<std::size_t>(x)]));
            for (int channel = 0; channel < 3; ++channel) {
                const uint32_t sum =
                    sums[static_cast<std::size_t>(x) * 3 + static_cast<std::size_t>(channel)];
                line[x * 3 + channel] = static_cast<uint8_t>((sum + count / 2) / count);
            }
        }
    }
}

}  // namespace qv
