// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/ZoomView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qv {
namespace {

constexpr double kNear = 1e-9;

// The picture point under area point (ax, ay).
double PictureX(const ZoomView& zoom, double ax) {
    return zoom.View().x + ax * zoom.View().width;
}
double PictureY(const ZoomView& zoom, double ay) {
    return zoom.View().y + ay * zoom.View().height;
}

TEST(ZoomView, LevelsRunFromOneToSixteenInStepsOfRootTwo) {
    ZoomView zoom;
    EXPECT_EQ(zoom.Factor(), 1.0);
    EXPECT_FALSE(zoom.ZoomAtCentre(-1));  // not below the whole picture
    for (int level = 1; level <= ZoomView::kMaxLevel; ++level) {
        EXPECT_TRUE(zoom.ZoomAtCentre(1));
        EXPECT_NEAR(zoom.Factor(), std::pow(std::sqrt(2.0), level), kNear);
        EXPECT_NEAR(zoom.View().width, 1.0 / zoom.Factor(), kNear);
        EXPECT_EQ(zoom.DrawsBlocks(), level >= 2) << level;
    }
    EXPECT_NEAR(zoom.Factor(), 16.0, kNear);
    EXPECT_FALSE(zoom.ZoomAtCentre(1));
    EXPECT_TRUE(zoom.ZoomAt(-20, 0.1, 0.9));  // many notches at once stop at 1x
    EXPECT_EQ(zoom.Level(), 0);
    EXPECT_NEAR(zoom.View().x, 0.0, kNear);
    EXPECT_NEAR(zoom.View().width, 1.0, kNear);
}

// Zooming in and out at a point keeps the picture point under it.
TEST(ZoomView, ZoomAtAPointKeepsThatPointUnderIt) {
    struct Case {
        const char* name;
        int first, second;  // steps of two zooms at the same point
        double ax, ay;
    };
    const Case cases[] = {
        {"in at the middle", 2, 2, 0.5, 0.5},
        {"in off-centre", 3, 1, 0.3, 0.7},
        {"in, then out", 6, -2, 0.8, 0.25},
        {"in at the top left corner", 1, 1, 0.0, 0.0},
        {"in at the bottom right corner", 4, 4, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZoomView zoom;
        zoom.ZoomAt(c.first, c.ax, c.ay);
        EXPECT_NEAR(PictureX(zoom, c.ax), c.ax, kNear);
        EXPECT_NEAR(PictureY(zoom, c.ay), c.ay, kNear);
        const double px = PictureX(zoom, c.ax);
        const double py = PictureY(zoom, c.ay);
        zoom.ZoomAt(c.second, c.ax, c.ay);
        EXPECT_NEAR(PictureX(zoom, c.ax), px, kNear);
        EXPECT_NEAR(PictureY(zoom, c.ay), py, kNear);
        EXPECT_NEAR(zoom.View().width, 1.0 / zoom.Factor(), kNear);
    }
}

// Pan and zoom stop at the picture's edges.
TEST(ZoomView, TheViewNeverLeavesThePicture) {
    struct Case {
        const char* name;
        int steps;
        double ax, ay;  // zoom there first
        double dx, dy;  // then drag by these area fractions
        double x, y;    // where the view's corner ends up
    };
    const double quarter = 0.25;  // view width at 4x
    const Case cases[] = {
        {"zoom at the middle", 4, 0.5, 0.5, 0.0, 0.0, 0.375, 0.375},
        {"drag right shows the left", 4, 0.5, 0.5, 0.5, 0.0, 0.375 - 0.5 * quarter, 0.375},
        {"drag far right stops at the left edge", 4, 0.5, 0.5, 10.0, 0.0, 0.0, 0.375},
        {"drag far up-left stops at the bottom right", 4, 0.5, 0.5, -10.0, -10.0, 0.75, 0.75},
        {"drag at 1x moves nothing", 0, 0.5, 0.5, 0.3, -0.3, 0.0, 0.0},
        {"zoom at the top left corner", 4, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
        {"zoom at a point past the area is clamped to its edge", 4, 3.0, -2.0, 0.0, 0.0, 0.75, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZoomView zoom;
        zoom.ZoomAt(c.steps, c.ax, c.ay);
        zoom.PanBy(c.dx, c.dy);
        EXPECT_NEAR(zoom.View().x, c.x, kNear);
        EXPECT_NEAR(zoom.View().y, c.y, kNear);
    }
}

TEST(ZoomView, ZoomingOutNearAnEdgePullsTheViewBackInside) {
    ZoomView zoom;
    zoom.ZoomAt(8, 1.0, 1.0);  // 16x at the bottom right corner
    EXPECT_NEAR(zoom.View().x, 1.0 - 1.0 / 16, kNear);
    zoom.ZoomAt(-4, 0.0, 0.0);  // out to 4x at the view's top left: that point would stay,
    EXPECT_NEAR(zoom.View().x, 0.75, kNear);  // but the view would pass the right edge
    EXPECT_NEAR(zoom.View().y, 0.75, kNear);
    zoom.Reset();
    EXPECT_FALSE(zoom.Zoomed());
    EXPECT_NEAR(zoom.View().x, 0.0, kNear);
    EXPECT_NEAR(zoom.View().height, 1.0, kNear);
}

}  // namespace
}  // namespace qv
