// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Activity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

// Shares (percent) of consecutive pictures; a negative one is a picture not shown.
std::vector<PictureActivity> Pictures(const std::vector<float>& shares) {
    std::vector<PictureActivity> pictures;
    for (const float share : shares) {
        PictureActivity& picture = pictures.emplace_back();
        picture.packetIndex = static_cast<uint32_t>(pictures.size() - 1);
        picture.shown = share >= 0;
        picture.changedPercent = share >= 0 ? share : 0;
    }
    return pictures;
}

std::string Described(const std::vector<ActivityStretch>& stretches) {
    std::string text;
    for (const ActivityStretch& s : stretches) {
        text += std::to_string(s.first) + "-" + std::to_string(s.last) + "@" +
                std::to_string(s.peak) + " ";
    }
    return text;
}

TEST(Activity, StretchesGatherConsecutivePicturesAboveTheThreshold) {
    struct Case {
        std::vector<float> shares;
        double threshold;
        const char* stretches;
    };
    const Case cases[] = {
        {{}, 1, ""},
        {{0, 0, 0}, 1, ""},
        {{0, 2, 3, 0, 5}, 1, "1-2@2 4-4@4 "},
        {{1, 1.5f, 1}, 1, "1-1@1 "},   // at the threshold is not above it
        {{2, -1, 4, 3}, 1, "0-3@2 "},  // a picture not shown neither ends nor begins one
        {{-1, 2, -1}, 1, "1-1@1 "},
        {{5, 50, 5}, 10, "1-1@1 "},
        {{0.5f, 0.5f}, 0, "0-1@0 "},
    };
    for (const Case& c : cases) {
        const std::vector<PictureActivity> pictures = Pictures(c.shares);
        EXPECT_EQ(Described(FindStretches(pictures, c.threshold)), c.stretches);
    }
}

// The first picture and one after a restart count as unchanged; one of another size as
// changed whole; a picture not shown is passed over and keeps the one before.
TEST(Activity, MeterComparesWithThePictureShownBefore) {
    ActivityMeter meter;
    FrameSlot slot;
    const auto show = [&](int32_t width, int32_t height, uint8_t luma, int32_t noPicture = 0) {
        slot.width = width;
        slot.height = height;
        slot.noPicture = noPicture;
        std::fill_n(slot.y.get(), width * height, luma);
        PictureActivity activity;
        meter.Measure(slot, activity);
        return activity;
    };
    EXPECT_EQ(show(80, 60, 10).changedPercent, 0);
    const PictureActivity brighter = show(80, 60, 30);
    EXPECT_EQ(brighter.changedPercent, 100);
    EXPECT_FLOAT_EQ(brighter.meanDifference, 20);
    const PictureActivity hidden = show(80, 60, 200, 1);
    EXPECT_FALSE(hidden.shown);
    EXPECT_EQ(show(80, 60, 34).meanDifference, 4);
    EXPECT_EQ(show(160, 120, 34).changedPercent, 100);
    meter.Restart();
    EXPECT_EQ(show(160, 120, 99).changedPercent, 0);
}

}  // namespace
}  // namespace qv
