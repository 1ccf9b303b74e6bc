// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/PictureConversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "presentation/CpuPathChoice.h"

namespace qv {
namespace {

// Runs a test once per path; the AVX2 half is skipped on a processor without it.
class OnEachCpuPath : public ::testing::TestWithParam<CpuPath> {
  protected:
    // The order matters: GTEST_SKIP returns from SetUp at once, so SetCpuPath is not asked for a
    // path the processor lacks. After a skip, or a failed assertion here, GoogleTest does not run
    // the test body, so no comparison is made on the wrong path.
    void SetUp() override {
        if (!CpuRuns(GetParam())) {
            GTEST_SKIP() << "the processor does not run this path";
        }
        ASSERT_TRUE(SetCpuPath(GetParam()));
    }

    // As a member it is constructed before SetUp selects a path and destroyed after the test body,
    // also when the test is skipped or fails.
    test::CpuPathRestorer restorer;
};

// GoogleTest accepts only letters, digits and underscores here and wants each name to be unique.
// Whatever is not kGeneric is called Avx2, so a third path added to the suite needs a name of its
// own.
std::string CpuPathParamName(const ::testing::TestParamInfo<CpuPath>& info) {
    return info.param == CpuPath::kGeneric ? "Generic" : "Avx2";
}

INSTANTIATE_TEST_SUITE_P(CpuPaths, OnEachCpuPath,
                         ::testing::Values(CpuPath::kGeneric, CpuPath::kAvx2), CpuPathParamName);

// The members follow the byte order of a pixel in memory. They are int, not uint8_t, so that a
// failed EXPECT_EQ prints numbers instead of characters.
struct Bgr {
    int blue;
    int green;
    int red;
};

// Four luma samples share one chroma sample, so the smallest picture is 4 x 1, with 12 bytes out.
// All four pixels get the same input and the first one stands for them.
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
    // Worked through for {0, 0, 255}: luma is -16 * 1164 / 1000 = -18; blue is -18 + 256 = 238;
    // green is -18 - 49 + 104 = 37; red is -18 - 204 = -222, clamped to 0. For {128, 127, 128} the
    // red term is -1596 / 1000 = -1 and the green one -813 / 1000 = 0; rounding down instead would
    // give red 128 and green 131.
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

// The arithmetic as written, one pixel at a time.
std::array<uint8_t, 3> FormulaPixel(int yv, int cu, int cv) {
    // Each product is divided by itself before the sum, and the order shows in the result: for Y
    // 128 and U 127 red is 130 - 1 = 129, while one division of the whole sum, 128772 / 1000,
    // would give 128.
    const int luma = ((yv - 16) * 1164) / 1000;
    // The cv term goes to blue and the cu term to red, while green takes both. Exchanging the two
    // planes would change every coloured pixel but no grey one.
    const int blue = luma + ((cv - 128) * 2018) / 1000;
    const int green = luma - ((cv - 128) * 391) / 1000 - ((cu - 128) * 813) / 1000;
    const int red = luma + ((cu - 128) * 1596) / 1000;
    // Clamping comes after the sum and before the cast, as the cast alone would wrap: 332 would
    // become 76 instead of 255.
    return {static_cast<uint8_t>(std::clamp(blue, 0, 255)),
            static_cast<uint8_t>(std::clamp(green, 0, 255)),
            static_cast<uint8_t>(std::clamp(red, 0, 255))};
}

TEST_P(OnEachCpuPath, EveryValueCombinationMatchesTheFormulaAtEveryWidth) {
    // Every (U, V) pair with all 256 luma values: 64 chroma samples per pair. The same
    // planes read at several widths, since sample k of a row-major plane stays sample k:
    // on the AVX2 path 1024 goes through the 32-pixel vector code, 16 only through the
    // scalar one, 80 through both (64 + 16).
    constexpr size_t kChroma = 65536 * 64;
    std::vector<uint8_t> y(kChroma * 4);
    std::vector<uint8_t> u(kChroma);
    std::vector<uint8_t> v(kChroma);
    std::vector<uint8_t> expected(kChroma * 4 * 3);
    // U changes every 16384 samples and V every 64, with the cast wrapping V at 256, while k % 64
    // picks a block of four luma values. For k = 16449, U is 1, V is 257 wrapped to 1, and the
    // four luma values are 4 to 7.
    for (size_t k = 0; k < kChroma; ++k) {
        u[k] = static_cast<uint8_t>(k >> 14);
        v[k] = static_cast<uint8_t>(k >> 6);
        for (size_t i = 0; i < 4; ++i) {
            const size_t pixel = k * 4 + i;
            y[pixel] = static_cast<uint8_t>((k % 64) * 4 + i);
            const std::array<uint8_t, 3> bgr = FormulaPixel(y[pixel], u[k], v[k]);
            std::memcpy(&expected[pixel * 3], bgr.data(), 3);
        }
    }
    std::vector<uint8_t> out(expected.size());
    for (const int32_t width : {1024, 16, 80}) {
        // The division rounds down. Width 80 has 20 chroma samples a row, which makes 209715 rows
        // and leaves the last 4 samples unread; 1024 and 16 use the planes up.
        const int32_t height = static_cast<int32_t>(kChroma / (width / 4));
        // Only the bytes of whole rows are compared, since at width 80 the last 48 bytes of the
        // buffer are not part of the picture.
        const size_t bytes = static_cast<size_t>(width) * height * 3;
        ConvertTopDown(y.data(), u.data(), v.data(), out.data(), width, height);
        // One search and at most one failure per width replace a check on each of some 50 million
        // bytes.
        const auto mismatch = std::mismatch(out.begin(), out.begin() + bytes, expected.begin());
        if (mismatch.first != out.begin() + bytes) {
            // Three bytes make a pixel and four pixels share a chroma sample, so the byte offset
            // leads back to the inputs of the first wrong pixel.
            const size_t pixel = static_cast<size_t>(mismatch.first - out.begin()) / 3;
            ADD_FAILURE() << "width " << width << ": Y " << int(y[pixel]) << " U "
                          << int(u[pixel / 4]) << " V " << int(v[pixel / 4]);
        }
    }
}

TEST(PictureConversion, ChromaSampleCoversFourLumaSamplesOfItsRow) {
    // 8 x 2: two chroma samples per row; each differs so a wrong index shows.
    const std::array<uint8_t, 16> y{16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16};
    const std::array<uint8_t, 4> u{128, 228, 178, 255};
    const std::array<uint8_t, 4> v{128, 128, 128, 128};
    std::array<uint8_t, 48> out{};
    ConvertTopDown(y.data(), u.data(), v.data(), out.data(), 8, 2);
    // Luma 16 contributes 0, which leaves the U term alone in red: 100 * 1596 / 1000 = 159, 50
    // gives 79 and 127 gives 202.
    const int expectedRed[] = {0, 159, 79, 202};
    for (int pixel = 0; pixel < 16; ++pixel) {
        // Two chroma samples belong to each row of eight pixels. Pixel 13 is in row 1 at column 5,
        // so it takes sample 1 * 2 + 5 / 4 = 3.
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
    // A row is 4 * 3 = 12 bytes, so the two halves of each buffer are its two rows. Only the order
    // of rows differs between the two forms; the pixels within a row keep theirs.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(topDown[i], 0);
        EXPECT_EQ(topDown[12 + i], 254);
        EXPECT_EQ(bottomUp[i], topDown[12 + i]);
        EXPECT_EQ(bottomUp[12 + i], topDown[i]);
    }

    // With a height of one the first row is also the last, so both forms must agree. Only the
    // first row of the planes belongs to this picture.
    std::array<uint8_t, 12> single{};
    ConvertBottomUp(y.data(), u.data(), v.data(), single.data(), 4, 1);
    EXPECT_TRUE(std::equal(single.begin(), single.end(), topDown.begin()));
}

TEST(PictureConversion, NothingIsWrittenWithoutRows) {
    const std::array<uint8_t, 4> y{};
    const uint8_t chroma = 128;
    std::array<uint8_t, 12> out;
    // These inputs would convert to 0, so a 7 that is gone reveals a write. Zero and negative
    // heights both count as no rows.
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
    // Each channel is averaged alone: 31 and 30 give 61 >> 1 = 30. The second row starts from its
    // own 10, 20, 31 and takes nothing from the 255s before it.
    EXPECT_EQ(out, (std::vector<uint8_t>{0,  0,  0,  127, 127, 127, 255, 255, 255, 255, 255, 255,
                                         10, 20, 31, 10,  20,  30,  11,  20,  30,  11,  20,  30}));
}

// Widen as written: each pixel, then its rounded-down average with the next (the last
// pixel with itself).
std::vector<uint8_t> FormulaWiden(const std::vector<uint8_t>& in, int width, int height) {
    std::vector<uint8_t> out;
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            // The next pixel is looked for within the row only; at the right edge it is the pixel
            // itself, whose average with itself repeats it.
            const int next = x + 1 < width ? x + 1 : x;
            for (int c = 0; c < 3; ++c) {
                out.push_back(in[(row * width + x) * 3 + c]);
            }
            for (int c = 0; c < 3; ++c) {
                // The two bytes are added as int, so 255 + 255 = 510 is not cut off before the
                // shift.
                out.push_back(static_cast<uint8_t>(
                    (in[(row * width + x) * 3 + c] + in[(row * width + next) * 3 + c]) >> 1));
            }
        }
    }
    return out;
}

TEST_P(OnEachCpuPath, WidenAndEnlargeMatchTheFormulaAtEveryWidth) {
    // Widths on both sides of the 8-pixel vector blocks and the pixel they must leave.
    std::vector<int> widths;
    for (int w = 1; w <= 34; ++w) {
        widths.push_back(w);
    }
    widths.push_back(640);
    // The fixed seed gives the same bytes in every run and on both paths. Unsigned arithmetic
    // wraps by definition, and the byte is taken from bits 16 to 23 because the low bits of such a
    // generator repeat after short periods.
    uint32_t noise = 12345;
    for (const int width : widths) {
        constexpr int kHeight = 3;
        std::vector<uint8_t> in(static_cast<size_t>(width) * kHeight * 3);
        for (uint8_t& byte : in) {
            noise = noise * 1103515245u + 12345u;
            byte = static_cast<uint8_t>(noise >> 16);
        }
        const std::vector<uint8_t> widened = FormulaWiden(in, width, kHeight);
        std::vector<uint8_t> out(widened.size());
        Widen(in.data(), out.data(), width, kHeight);
        EXPECT_EQ(out, widened) << "width " << width;

        // Bytes in a widened row: twice the pixels at three bytes each.
        const size_t wideRow = static_cast<size_t>(width) * 6;
        std::vector<uint8_t> enlarged;
        for (int row = 0; row < kHeight; ++row) {
            const auto current = widened.begin() + static_cast<std::ptrdiff_t>(row * wideRow);
            const auto next =
                row + 1 < kHeight ? current + static_cast<std::ptrdiff_t>(wideRow) : current;
            enlarged.insert(enlarged.end(), current,
                            current + static_cast<std::ptrdiff_t>(wideRow));
            // The rows averaged here are already widened and rounded, and that order counts. For
            // pixels 0, 1 above 1, 2 the middle values are 0 and 1, which average to 0, whereas
            // dividing the sum of all four by 4 would give 1.
            for (size_t i = 0; i < wideRow; ++i) {
                enlarged.push_back(static_cast<uint8_t>((current[i] + next[i]) >> 1));
            }
        }
        // Enlarge works in place: the buffer has room for the result, four times the input, and
        // the source lies packed at its start.
        std::vector<uint8_t> buffer(enlarged.size());
        std::copy(in.begin(), in.end(), buffer.begin());
        ASSERT_TRUE(Enlarge(buffer.data(), width, kHeight));
        EXPECT_EQ(buffer, enlarged) << "width " << width;
    }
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
    // Row 1 is (0 + 200) >> 1 = 100, and row 3 repeats row 2 because no row follows it.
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
    // Row 1 averages the widened rows around it: (0 + 200) / 2 = 100, (50 + 120) / 2 = 85 and (100
    // + 40) / 2 = 70.
    const int expected[4][4] = {
        {0, 50, 100, 100}, {100, 85, 70, 70}, {200, 120, 40, 40}, {200, 120, 40, 40}};
    for (int row = 0; row < 4; ++row) {
        for (int x = 0; x < 4; ++x) {
            // All three channels hold the same grey, so looking at the green byte is enough.
            EXPECT_EQ(image[(row * 4 + x) * 3 + 1], expected[row][x]) << row << "," << x;
        }
    }
}

// The plane forms average exactly as the pixel forms do, one byte per sample.
TEST(PictureConversion, PlanesAreWidenedAndEnlargedLikePixels) {
    // The averages are 255 >> 1 = 127 and 262 >> 1 = 131, and the last sample, 7, is repeated.
    const std::vector<uint8_t> row{0, 255, 7};
    std::vector<uint8_t> wide(6);
    WidenPlane(row.data(), wide.data(), 3, 1);
    EXPECT_EQ(wide, (std::vector<uint8_t>{0, 127, 255, 131, 7, 7}));

    // Room for the 4 x 4 result, with the four source samples at the front.
    std::vector<uint8_t> plane(16, 0);
    const uint8_t samples[] = {0, 100, 200, 40};
    std::copy(std::begin(samples), std::end(samples), plane.begin());
    ASSERT_TRUE(EnlargePlane(plane.data(), 2, 2));
    EXPECT_EQ(plane, (std::vector<uint8_t>{0, 50, 100, 100, 100, 85, 70, 70, 200, 120, 40, 40, 200,
                                           120, 40, 40}));
}

// The shape is judged on the stored size and the doublings then multiply: 360 x 240 is not 4:3, so
// its width doubles to 720, and half size doubles both sides to 1440 x 480. It is widened although
// it is already wider than 4:3.
TEST(PictureConversion, DrawnSizeWidensWhatIsNot4By3AndDoublesHalfSize) {
    struct Case {
        int32_t width, height, halfSize;
        DrawnSize drawn;
    } cases[] = {
        {640, 480, 0, {640, 480, false, false}},
        {320, 240, 1, {640, 480, false, true}},
        {320, 480, 0, {640, 480, true, false}},
        {360, 240, 1, {1440, 480, true, true}},
    };
    for (const Case& c : cases) {
        const DrawnSize drawn = DrawnSizeOf(c.width, c.height, c.halfSize);
        EXPECT_EQ(drawn.width, c.drawn.width) << c.width << "x" << c.height;
        EXPECT_EQ(drawn.height, c.drawn.height) << c.width << "x" << c.height;
        EXPECT_EQ(drawn.widen, c.drawn.widen) << c.width << "x" << c.height;
        EXPECT_EQ(drawn.enlarge, c.drawn.enlarge) << c.width << "x" << c.height;
    }
}

}  // namespace
}  // namespace qv
