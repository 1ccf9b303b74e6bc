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
        EXPECT_EQ(Described(FindStretches(pictures, c.threshold, 0)), c.stretches);
    }
}

// Pictures 40 ms apart: still pictures shorter than the bridged time, from the first still
// one to the next active one, leave one stretch; at that time or longer they end it. The
// stretch ends at its last active picture, still ones after it are not part of it.
TEST(Activity, StretchesGoOnOverShortStillness) {
    struct Case {
        std::vector<float> shares;
        int32_t bridgedMs;
        const char* stretches;
    };
    const Case cases[] = {
        {{2, 0, 0, 2}, 100, "0-3@0 "},           // still for 80 ms
        {{2, 0, 0, 0, 2}, 120, "0-0@0 4-4@4 "},  // still for 120 ms: not shorter
        {{2, 0, 0, 0, 3}, 121, "0-4@4 "},
        {{0, 0, 2, 0, 0, 0}, 1000, "2-2@2 "},    // no stretch begins or ends with stillness
        {{2, -1, -1, 0, -1, 2}, 100, "0-5@0 "},  // pictures not shown count for nothing
        {{2, 0, 2, 0, 0, 0, 0, 2}, 100, "0-2@0 7-7@7 "},
        {{0.2f, 0.3f, 0.1f, 0.3f}, 1000, "1-3@1 "},  // at or below the threshold is still
    };
    for (const Case& c : cases) {
        std::vector<PictureActivity> pictures = Pictures(c.shares);
        for (size_t i = 0; i < pictures.size(); ++i) {
            pictures[i].timeMs = static_cast<int32_t>(40 * i);
        }
        EXPECT_EQ(Described(FindStretches(pictures, 0.25, c.bridgedMs)), c.stretches)
            << c.stretches;
    }
    // Recorded time that runs back ends a stretch.
    std::vector<PictureActivity> back = Pictures({2, 0, 2});
    back[0].timeMs = 5000;
    back[1].timeMs = 5040;
    back[2].timeMs = 0;
    EXPECT_EQ(Described(FindStretches(back, 0.25)), "0-0@0 2-2@2 ");
    // The default bridges what stops for a second and not what stops for two.
    std::vector<PictureActivity> pauses = Pictures({2, 0, 2, 0, 2});
    const int32_t times[] = {0, 40, 1040, 1080, 3080};
    for (size_t i = 0; i < pauses.size(); ++i) {
        pauses[i].timeMs = times[i];
    }
    EXPECT_EQ(Described(FindStretches(pauses, kDefaultActivityThreshold)), "0-2@0 4-4@4 ");
}

// The first picture and one after a restart count as unchanged; one of another size as
// changed whole; a picture not shown is passed over and keeps the one before.
TEST(Activity, MeterComparesWithThePictureShownBefore) {
    ActivityMeter meter;
    std::vector<uint8_t> luma(640 * 480);
    SourcePicture picture;
    const auto show = [&](int32_t width, int32_t height, uint8_t value, int32_t noPicture = 0) {
        picture.planes = {luma.data(), nullptr, nullptr, width, height, width, width / 4, false};
        picture.shown = noPicture == 0;
        std::fill_n(luma.data(), width * height, value);
        PictureActivity activity;
        meter.Measure(picture, activity);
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
