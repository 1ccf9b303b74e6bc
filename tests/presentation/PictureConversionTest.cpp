#include "presentation/PictureConversion.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace qv {
namespace {

struct Bgr {
    int blue;
    int green;
    int red;
};

Bgr ConvertOne(uint8_t yv, uint8_t cu, uint8_t cv) {
    const std::array<uint8_t, 4> y{yv, yv, yv, yv};
    std::array<uint8_t, 12> out{};
    ConvertTopDown(y.data(), &cu, &cv, out.data(), 4, 1);
    return {out[0], out[1], out[2]};
}

TEST(PictureConversion, ColourTable) {
    struct Case {
        uint8_t y, u, v;
        Bgr expected;
    };
    const Case cases[] = {
        {16, 128, 128, {0, 0, 0}},        {235, 128, 128, {254, 254, 254}},
        {255, 128, 128, {255, 255, 255}}, {128, 255, 128, {130, 27, 255}},  // red clamps from 332
        {128, 127, 128, {130, 130, 129}},  // each term truncates toward zero
        {128, 128, 0, {0, 180, 130}},      // blue term -258 clamps, green +50
        {0, 0, 255, {238, 37, 0}},         // luma below 16 goes negative before the terms
    };
    for (const Case& c : cases) {
        const Bgr got = ConvertOne(c.y, c.u, c.v);
        EXPECT_EQ(got.blue, c.expected.blue) << int(c.y) << "," << int(c.u) << "," << int(c.v);
        EXPECT_EQ(got.green, c.expected.green) << int(c.y) << "," << int(c.u) << "," << int(c.v);
        EXPECT_EQ(got.red, c.expected.red) << int(c.y) << "," << int(c.u) << "," << int(c.v);
    }
}

TEST(PictureConversion, ChromaSampleCoversFourLumaSamplesOfItsRow) {
    // 8 x 2: two chroma samples per row; each differs so a wrong index shows.
    const std::array<uint8_t, 16> y{16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16};
    const std::array<uint8_t, 4> u{128, 228, 178, 255};
    const std::array<uint8_t, 4> v{128, 128, 128, 128};
    std::array<uint8_t, 48> out{};
    ConvertTopDown(y.data(), u.data(), v.data(), out.data(), 8, 2);
    const int expectedRed[] = {0, 159, 79, 202};
    for (int pixel = 0; pixel < 16; ++pixel) {
        const int chroma = (pixel / 8) * 2 + (pixel % 8) / 4;
        EXPECT_EQ(out[pixel * 3 + 2], expectedRed[chroma]) << "pixel " << pixel;
    }
}

TEST(PictureConversion, BottomUpStoresTheTopRowLast) {
    const std::array<uint8_t, 8> y{16, 16, 16, 16, 235, 235, 235, 235};
    const std::array<uint8_t, 2> u{128, 128};
    const std::array<uint8_t, 2> v{128, 128};
    std::array<uint8_t, 24> topDown{};
    std::array<uint8_t, 24> bottomUp{};
    ConvertTopDown(y.data(), u.data(), v.data(), topDown.data(), 4, 2);
    ConvertBottomUp(y.data(), u.data(), v.data(), bottomUp.data(), 4, 2);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(topDown[i], 0);
        EXPECT_EQ(topDown[12 + i], 254);
        EXPECT_EQ(bottomUp[i], topDown[12 + i]);
        EXPECT_EQ(bottomUp[12 + i], topDown[i]);
    }

    std::array<uint8_t, 12> single{};
    ConvertBottomUp(y.data(), u.data(), v.data(), single.data(), 4, 1);
    EXPECT_TRUE(std::equal(single.begin(), single.end(), topDown.begin()));
}

TEST(PictureConversion, NothingIsWrittenWithoutRows) {
    const std::array<uint8_t, 4> y{};
    const uint8_t chroma = 128;
    std::array<uint8_t, 12> out;
    out.fill(7);
    ConvertBottomUp(y.data(), &chroma, &chroma, out.data(), 4, 0);
    ConvertTopDown(y.data(), &chroma, &chroma, out.data(), 4, -1);
    for (uint8_t byte : out) {
        EXPECT_EQ(byte, 7);
    }
}

TEST(PictureConversion, WidenInsertsRoundedDownAveragesAndRepeatsTheLastPixel) {
    const std::vector<uint8_t> onePixel{1, 2, 3};
    std::vector<uint8_t> out(6);
    Widen(onePixel.data(), out.data(), 1, 1);
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3, 1, 2, 3}));

    // Two rows of two pixels: rows are widened independently.
    const std::vector<uint8_t> in{0, 0, 0, 255, 255, 255, 10, 20, 31, 11, 20, 30};
    out.assign(24, 0);
    Widen(in.data(), out.data(), 2, 2);
    EXPECT_EQ(out, (std::vector<uint8_t>{0,  0,  0,  127, 127, 127, 255, 255, 255, 255, 255, 255,
                                         10, 20, 31, 10,  20,  30,  11,  20,  30,  11,  20,  30}));
}

TEST(PictureConversion, EnlargeDoublesRowsWithAveragesAndRepeatsTheLastRow) {
    std::vector<uint8_t> single(12, 0);
    single[0] = 9;
    single[1] = 8;
    single[2] = 7;
    ASSERT_TRUE(Enlarge(single.data(), 1, 1));
    EXPECT_EQ(single, (std::vector<uint8_t>{9, 8, 7, 9, 8, 7, 9, 8, 7, 9, 8, 7}));

    // 1 x 2 image: row 0 all 0, row 1 all 200.
    std::vector<uint8_t> rows(24, 0);
    for (int i = 3; i < 6; ++i) {
        rows[i] = 200;
    }
    ASSERT_TRUE(Enlarge(rows.data(), 1, 2));
    const int expectedRowValue[] = {0, 100, 200, 200};
    for (int row = 0; row < 4; ++row) {
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(rows[row * 6 + i], expectedRowValue[row]) << "row " << row;
        }
    }
}

TEST(PictureConversion, EnlargeAveragesBothWays) {
    // 2 x 2: pixels 0, 100 / 200, 40 (grey). Widened rows: 0 50 100 100 / 200 120 40 40.
    std::vector<uint8_t> image(48, 0);
    const uint8_t grey[] = {0, 100, 200, 40};
    for (int p = 0; p < 4; ++p) {
        for (int c = 0; c < 3; ++c) {
            image[p * 3 + c] = grey[p];
        }
    }
    ASSERT_TRUE(Enlarge(image.data(), 2, 2));
    const int expected[4][4] = {
        {0, 50, 100, 100}, {100, 85, 70, 70}, {200, 120, 40, 40}, {200, 120, 40, 40}};
    for (int row = 0; row < 4; ++row) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(image[(row * 4 + x) * 3 + 1], expected[row][x]) << row << "," << x;
        }
    }
}

}  // namespace
}  // namespace qv
