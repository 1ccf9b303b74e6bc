// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/BlockDifference.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "presentation/CpuPath.h"
#include "presentation/CpuPathChoice.h"

namespace qv {
namespace {

std::vector<uint8_t> Noise(size_t size, uint32_t& state) {
    std::vector<uint8_t> bytes(size);
    for (uint8_t& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(state >> 16);
    }
    return bytes;
}

// Two planes that differ by `by` in the samples of one block only.
struct BlockCase {
    const char* what;
    int32_t width, height;
    int32_t blockX, blockY;  // sample position of the changed block's corner
    int32_t by;
    uint32_t changed;
    uint64_t sum;
};

// A block counts when its mean is above the threshold, not at it; edge blocks smaller than
// 16 x 16 are judged by their own samples.
TEST(BlockDifference, CountsBlocksWhoseMeanIsAboveTheThreshold) {
    const test::CpuPathRestorer restorer;
    const BlockCase cases[] = {
        {"at the threshold", 64, 32, 16, 0, 8, 0, 256 * 8},
        {"one above", 64, 32, 16, 0, 9, 1, 256 * 9},
        {"bottom edge of 160x120", 160, 120, 0, 112, 9, 1, 16 * 8 * 9},
        {"right edge of a 40-wide plane", 40, 16, 32, 0, 9, 1, 8 * 16 * 9},
        {"same", 80, 60, 0, 0, 0, 0, 0},
    };
    for (const CpuPath path : {CpuPath::kGeneric, CpuPath::kAvx2}) {
        if (!SetCpuPath(path)) {
            continue;
        }
        for (const BlockCase& c : cases) {
            std::vector<uint8_t> before(static_cast<size_t>(c.width * c.height), 100);
            std::vector<uint8_t> after = before;
            for (int32_t y = c.blockY; y < std::min(c.blockY + 16, c.height); ++y) {
                for (int32_t x = c.blockX; x < std::min(c.blockX + 16, c.width); ++x) {
                    // Half the samples up, half down: a sum of absolute values, not of values.
                    after[static_cast<size_t>(y * c.width + x)] =
                        static_cast<uint8_t>(100 + ((x + y) % 2 ? c.by : -c.by));
                }
            }
            const BlockDifference d =
                CompareLuma(before.data(), after.data(), c.width, c.height, 8);
            const uint32_t blocks =
                static_cast<uint32_t>(((c.width + 15) / 16) * ((c.height + 15) / 16));
            EXPECT_EQ(d.blocks, blocks) << c.what;
            EXPECT_EQ(d.changedBlocks, c.changed) << c.what;
            EXPECT_EQ(d.absoluteSum, c.sum) << c.what;
        }
    }
}

// The vector kernel against the generic code on noise of every size a picture has, and
// widths that leave an odd block or a partial one.
TEST(BlockDifference, VectorPathGivesTheGenericFigures) {
    const test::CpuPathRestorer restorer;
    if (!CpuRuns(CpuPath::kAvx2)) {
        GTEST_SKIP() << "no AVX2";
    }
    uint32_t state = 7;
    for (const auto& [width, height] : std::vector<std::pair<int32_t, int32_t>>{
             {640, 480}, {320, 240}, {160, 120}, {80, 60}, {48, 20}, {40, 17}, {16, 1}, {31, 33}}) {
        const size_t size = static_cast<size_t>(width * height);
        const std::vector<uint8_t> a = Noise(size, state);
        std::vector<uint8_t> b = Noise(size, state);
        // Mostly small differences, so that the threshold splits the blocks.
        for (size_t i = 0; i < size; ++i) {
            b[i] = static_cast<uint8_t>(a[i] + (b[i] % 19) - 9);
        }
        for (const uint32_t threshold : {0u, 4u, 8u, 255u}) {
            ASSERT_TRUE(SetCpuPath(CpuPath::kGeneric));
            const BlockDifference generic =
                CompareLuma(a.data(), b.data(), width, height, threshold);
            ASSERT_TRUE(SetCpuPath(CpuPath::kAvx2));
            const BlockDifference vector =
                CompareLuma(a.data(), b.data(), width, height, threshold);
            const std::string where = std::to_string(width) + "x" + std::to_string(height) +
                                      " threshold " + std::to_string(threshold);
            EXPECT_EQ(vector.blocks, generic.blocks) << where;
            EXPECT_EQ(vector.changedBlocks, generic.changedBlocks) << where;
            EXPECT_EQ(vector.absoluteSum, generic.absoluteSum) << where;
            EXPECT_GT(generic.absoluteSum, 0u) << where;
        }
    }
}

}  // namespace
}  // namespace qv
