// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "presentation/Chroma420.h"

namespace qv {
namespace {

// An 8 x 4 picture: two 4:1:1 samples a row become four 4:2:0 samples a row of blocks, each
// the rounded mean of its two rows' shared sample; padding past each row stays untouched.
TEST(Chroma420, EachBlockTakesTheMeanOfTheSamplesItsPixelsShare) {
    const std::vector<uint8_t> plane = {
        10,  200,  // row 0
        11,  100,  // row 1
        0,   255,  // row 2
        255, 255,  // row 3
    };
    std::vector<uint8_t> out(2 * 6, 0xEE);
    Chroma411To420(plane.data(), 8, 4, out.data(), 6);
    const std::vector<uint8_t> expected = {
        11,  11,  150, 150, 0xEE, 0xEE,  // (10+11+1)/2, (200+100+1)/2
        128, 128, 255, 255, 0xEE, 0xEE,  // (0+255+1)/2
    };
    EXPECT_EQ(out, expected);
}

}  // namespace
}  // namespace qv
