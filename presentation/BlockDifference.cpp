// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/BlockDifference.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "presentation/BlockDifferenceAvx2.h"
#include "presentation/CpuPath.h"

namespace qv {
namespace {

// Blocks across the widest picture the slots hold, with room for a partial one.
constexpr int32_t kMostBlocksAcross = 640 / kBlockSide + 1;

// The generic sum of one block, which may be narrower or lower than 16. A full block reaches at
// most 256 * 255 = 65280, well within 32 bits.
uint32_t BlockSum(const uint8_t* previous, const uint8_t* current, int32_t width, int32_t rows,
                  int32_t x, int32_t blockWidth) {
    uint32_t sum = 0;
    for (int32_t row = 0; row < rows; ++row) {
        const size_t at = static_cast<size_t>(row) * static_cast<size_t>(width);
        for (int32_t i = x; i < x + blockWidth; ++i) {
            sum += static_cast<uint32_t>(std::abs(previous[at + i] - current[at + i]));
        }
    }
    return sum;
}

}  // namespace

// Works in bands of up to 16 rows. In each band the AVX2 kernel, when chosen, sums the leading
// blocks and BlockSum does those left over.
BlockDifference CompareLuma(const uint8_t* previous, const uint8_t* current, int32_t width,
                            int32_t height, uint32_t threshold) {
    BlockDifference difference;
    if (width <= 0 || height <= 0) {
        return difference;
    }
    // Rounded up so that a partial block counts: a width of 40 gives 3 blocks, the last 8 samples
    // wide.
    const int32_t across = (width + kBlockSide - 1) / kBlockSide;
    // Wider pictures than the slots hold do not occur; their blocks are summed in pieces.
    std::array<uint32_t, kMostBlocksAcross> sums{};
    const bool vector = ActiveCpuPath() == CpuPath::kAvx2;
    for (int32_t top = 0; top < height; top += kBlockSide) {
        const int32_t rows = std::min(kBlockSide, height - top);
        const size_t rowStart = static_cast<size_t>(top) * static_cast<size_t>(width);
        const uint8_t* a = previous + rowStart;
        const uint8_t* b = current + rowStart;
        // The kernel writes into `sums`, so a picture with more blocks than that holds goes
        // through BlockSum alone. At width 40 it does blocks 0 and 1 and leaves block 2.
        const int32_t done = vector && across <= kMostBlocksAcross
                                 ? BandSumsAvx2(a, b, width, rows, sums.data())
                                 : 0;
        for (int32_t block = 0; block < across; ++block) {
            const int32_t x = block * kBlockSide;
            const int32_t blockWidth = std::min(kBlockSide, width - x);
            const uint32_t sum = block < done ? sums[static_cast<size_t>(block)]
                                              : BlockSum(a, b, width, rows, x, blockWidth);
            const uint32_t samples = static_cast<uint32_t>(rows * blockWidth);
            difference.absoluteSum += sum;
            // Multiplying avoids the rounding of a division: with threshold 4, a full block of 256
            // samples is changed from a sum of 1025, not at 1024.
            difference.changedBlocks += sum > threshold * samples ? 1 : 0;
        }
        difference.blocks += static_cast<uint32_t>(across);
    }
    return difference;
}

}  // namespace qv
