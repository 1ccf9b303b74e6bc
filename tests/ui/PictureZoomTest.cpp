// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "ui/widgets/PictureWidget.h"

namespace qv {
namespace {

constexpr int kWidth = 16;
constexpr int kHeight = 12;
constexpr int kScale = 4;  // the widget is four times the picture's size

// A picture whose pixels alternate between black and white, handed over as the renderer
// does (rows from the bottom, blue first).
std::vector<uint8_t> Checkerboard() {
    std::vector<uint8_t> bits(kWidth * kHeight * 3);
    for (int row = 0; row < kHeight; ++row) {
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t value = ((x + row) % 2) != 0 ? 255 : 0;
            for (int c = 0; c < 3; ++c) {
                bits[(row * kWidth + x) * 3 + c] = value;
            }
        }
    }
    return bits;
}

class PictureZoom : public testing::Test {
  protected:
    void SetUp() override {
        widget.resize(kWidth * kScale, kHeight * kScale);
        PictureWidget::ReadoutContext context;
        context.shown = false;
        widget.SetReadoutContext(context);
        bits = Checkerboard();
        widget.Draw(bits.data(), kWidth, kHeight, kWidth * kScale, kHeight * kScale);
    }

    QImage Drawn() {
        QImage image(widget.size(), QImage::Format_RGB32);
        widget.render(&image);
        return image;
    }

    // The grey levels along the bottom row of the drawing, left of the overview.
    std::vector<int> BottomRow(const QImage& image) {
        std::vector<int> levels;
        for (int x = 0; x < image.width(); ++x) {
            levels.push_back(qRed(image.pixel(x, image.height() - 1)));
        }
        return levels;
    }

    PictureWidget widget{nullptr};
    std::vector<uint8_t> bits;
};

// From 2x up every picture pixel is a block of one level; smooth drawing blends them.
TEST_F(PictureZoom, ZoomedPixelsAreBlocksUnlessSmoothIsChosen) {
    ASSERT_TRUE(widget.ZoomAt(2, QPoint(0, widget.height() - 1)));  // 2x at the bottom left
    const int block = kScale * 2;
    const std::vector<int> row = BottomRow(Drawn());
    for (int x = 0; x < static_cast<int>(row.size()); ++x) {
        // The bottom left picture pixel is black (row 0 of the bottom-up picture, x 0).
        const int expected = (x / block) % 2 != 0 ? 255 : 0;
        ASSERT_EQ(row[x], expected) << x;
    }
    widget.SetSmoothZoom(true);
    int between = 0;
    for (int level : BottomRow(Drawn())) {
        between += level != 0 && level != 255;
    }
    EXPECT_GT(between, 0);
}

// The adjustments change what is drawn, never the picture kept.
TEST_F(PictureZoom, AdjustmentsChangeTheDrawingOnly) {
    const QImage before = widget.Picture();
    widget.SetAdjustment({0, 50, 0});  // black becomes 128, white stays white
    const QImage drawn = Drawn();
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const int level = qRed(drawn.pixel(x, y));
            ASSERT_TRUE(level >= 127 && level <= 255) << x << "," << y << " " << level;
        }
    }
    EXPECT_EQ(widget.Picture(), before);
    // Zoomed, the part shown goes through the table: blocks of 128 and 255.
    widget.ZoomAt(2, QPoint(0, widget.height() - 1));
    const std::vector<int> row = BottomRow(Drawn());
    for (int x = 0; x < static_cast<int>(row.size()); ++x) {
        ASSERT_EQ(row[x], (x / (kScale * 2)) % 2 != 0 ? 255 : 128) << x;
    }
    widget.ResetZoom();
    // A new picture is drawn through the same table.
    std::vector<uint8_t> black(bits.size(), 0);
    widget.Draw(black.data(), kWidth, kHeight, kWidth * kScale, kHeight * kScale);
    EXPECT_EQ(qRed(Drawn().pixel(5, 5)), 128);
    widget.SetAdjustment({});
    EXPECT_EQ(qRed(Drawn().pixel(5, 5)), 0);
}

// The frame of the shown part inside the overview is the only yellow in the drawing.
int YellowPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixel(x, y) == qRgb(255, 220, 0);
        }
    }
    return count;
}

TEST_F(PictureZoom, TheOverviewAppearsOnlyWhileZoomedAndZeroReturnsToTheWhole) {
    const QImage whole = Drawn();
    EXPECT_EQ(YellowPixels(whole), 0);
    widget.ZoomAtCentre(4);
    const int framed = YellowPixels(Drawn());
    EXPECT_GT(framed, 0);
    widget.ZoomAtCentre(4);  // 16x: a smaller frame
    EXPECT_LT(YellowPixels(Drawn()), framed);
    widget.ResetZoom();
    EXPECT_EQ(Drawn(), whole);
}

}  // namespace
}  // namespace qv
