// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/PictureShrink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace qv {
namespace {

// The output starts as 0xAA so that a byte ShrinkPixels leaves unwritten shows up in the
// comparison.
std::vector<uint8_t> Shrunk(const std::vector<uint8_t>& in, int32_t width, int32_t height,
                            int32_t outWidth, int32_t outHeight) {
    std::vector<uint8_t> out(static_cast<size_t>(outWidth * outHeight * 3), 0xAA);
    ShrinkPixels(in.data(), width, height, out.data(), outWidth, outHeight);
    return out;
}

// Each pixel out is the rounded mean of the whole pixels it covers, channel by channel.
TEST(PictureShrink, EveryPixelIsTheMeanOfTheArea) {
    struct Case {
        const char* name;
        int32_t width, height, outWidth, outHeight;
        std::vector<uint8_t> in, expected;
    };
    // Halves round up: in the 2 x 2 case the third channel is 510 / 4 = 127.5, giving 128. Three
    // columns into two are not split evenly: the first pixel takes column 0 alone and the second
    // takes columns 1 and 2, so its first channel is (9 + 30) / 2 = 19.5, giving 20.
    const std::vector<Case> cases = {
        {"the same size", 2, 1, 2, 1, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
        {"halved both ways",
         2,
         2,
         1,
         1,
         {0, 10, 255, 1, 20, 255, 2, 30, 0, 4, 40, 0},
         {2, 25, 128}},
        {"three columns into two",
         3,
         1,
         2,
         1,
         {0, 0, 0, 9, 9, 9, 30, 60, 90},
         {0, 0, 0, 20, 35, 50}},
        {"rows only", 1, 3, 1, 1, {3, 0, 0, 4, 0, 0, 4, 0, 0}, {4, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Shrunk(c.in, c.width, c.height, c.outWidth, c.outHeight), c.expected);
    }
}

TEST(PictureShrink, AUniformPictureStaysUniform) {
    const std::vector<uint8_t> grey(640 * 480 * 3, 77);
    EXPECT_EQ(Shrunk(grey, 640, 480, 160, 120), std::vector<uint8_t>(160 * 120 * 3, 77));
    // 640 / 157 and 480 / 113 are not whole, so the areas differ in size. Dividing by anything but
    // the number of pixels really covered would move the result off 77.
    EXPECT_EQ(Shrunk(grey, 640, 480, 157, 113), std::vector<uint8_t>(157 * 113 * 3, 77));
}

}  // namespace
}  // namespace qv
