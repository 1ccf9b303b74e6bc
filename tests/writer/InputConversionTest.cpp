// SPDX-License-Identifier: GPL-3.0-or-later
#include "writer/InputConversion.h"

#include <gtest/gtest.h>

#include <vector>

namespace qv {
namespace {

TEST(InputConversion, RgbTakesStudioRangeWithRedInU) {
    struct Case {
        uint8_t r, g, b;
        uint8_t y, u, v;  // u: red difference (Cr), v: blue difference (Cb)
    };
    const Case cases[] = {
        {0, 0, 0, 16, 128, 128},
        {255, 255, 255, 235, 128, 128},
        {255, 0, 0, 82, 240, 91},
        {0, 0, 255, 41, 111, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.r} << "," << int{c.g} << "," << int{c.b});
        const std::vector<uint8_t> rgb = {c.r, c.g, c.b, c.r, c.g, c.b,
                                          c.r, c.g, c.b, c.r, c.g, c.b};
        const YuvPicture picture = PictureFromRgb(4, 1, rgb);
        EXPECT_EQ(picture.y, std::vector<uint8_t>(4, c.y));
        EXPECT_EQ(picture.u, std::vector<uint8_t>{c.u});
        EXPECT_EQ(picture.v, std::vector<uint8_t>{c.v});
    }
}

TEST(InputConversion, ChromaIsAveragedOverTheFourColumnsItServes) {
    const std::vector<uint8_t> y(8 * 2, 50);
    // 4:2:0: one chroma row for both luma rows, two chroma columns per output sample.
    const std::vector<uint8_t> cb420 = {10, 21, 200, 202}, cr420 = {0, 255, 7, 7};
    const YuvPicture from420 = PictureFrom420(8, 2, y, cb420, cr420);
    EXPECT_EQ(from420.v, (std::vector<uint8_t>{16, 201, 16, 201}));
    EXPECT_EQ(from420.u, (std::vector<uint8_t>{128, 7, 128, 7}));
    // 4:4:4: four columns per output sample, every row its own.
    std::vector<uint8_t> cb444(16, 0), cr444(16, 9);
    cb444[4] = 3;
    cb444[12] = 8;
    const YuvPicture from444 = PictureFrom444(8, 2, y, cb444, cr444);
    EXPECT_EQ(from444.v, (std::vector<uint8_t>{0, 1, 0, 2}));
    EXPECT_EQ(from444.u, std::vector<uint8_t>(4, 9));
}

}  // namespace
}  // namespace qv
