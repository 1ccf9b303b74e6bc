// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace qv {

// Luma blocks compared between two pictures are this many samples on a side; a picture
// whose size is not a multiple has smaller blocks along its right and bottom edges.
inline constexpr int32_t kBlockSide = 16;

// How one luma plane differs from another of the same size.
struct BlockDifference {
    uint32_t blocks = 0;
    // Blocks whose mean absolute difference exceeds the threshold.
    uint32_t changedBlocks = 0;
    // Sum of the absolute differences of every sample.
    uint64_t absoluteSum = 0;
};

// Compares two width x height luma planes (rows of width bytes) block by block. A block
// counts as changed when the sum of its absolute differences is above threshold times its
// samples, i.e. its mean absolute difference is above threshold. Runs the AVX2 kernel
// when the active CPU path chose it; both paths give the same figures.
BlockDifference CompareLuma(const uint8_t* previous, const uint8_t* current, int32_t width,
                            int32_t height, uint32_t threshold);

}  // namespace qv
