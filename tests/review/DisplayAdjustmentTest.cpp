// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/DisplayAdjustment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qv {
namespace {

// The formula written out once more, independently of the table's loop.
int Expected(const DisplayAdjustment& a, int value) {
    // The steps work on 0 to 1 and their order matters: contrast, brightness, clamp, gamma, and
    // rounding only at the end.
    double v = value / 255.0;
    // Contrast scales the distance from the middle. At -100 the factor is 0, so every input
    // becomes 0.5, which is 127.5 and rounds to 128; at +100 the factor is 2, and 96 becomes 64.5,
    // hence 65.
    v = (v - 0.5) * (1.0 + a.contrast / 100.0) + 0.5;
    v += a.brightness / 100.0;
    // The clamp has to come before the power: a negative base with a fractional exponent gives no
    // number, and a base above 1 would end up past 255.
    v = std::fmin(std::fmax(v, 0.0), 1.0);
    // The exponent runs from 8 at gamma -100 through 1 at 0 to 1/8 at +100. With 1/8 the input 1
    // rises to 128; with 8 the input 128 sinks to 1.
    v = std::pow(v, std::pow(8.0, -a.gamma / 100.0));
    return static_cast<int>(std::lround(v * 255.0));
}

TEST(DisplayAdjustment, TablesFollowTheFormula) {
    struct Case {
        const char* name;
        DisplayAdjustment adjustment;
        // A few entries fixed by hand: {input, output}.
        std::vector<std::pair<int, int>> fixed;
        bool rising;  // never falls from one input to the next
    };
    const Case cases[] = {
        {"neutral is the identity", {}, {{0, 0}, {1, 1}, {128, 128}, {254, 254}, {255, 255}}, true},
        {"contrast -100 is flat grey", {-100, 0, 0}, {{0, 128}, {255, 128}}, true},
        {"contrast +100 doubles around the middle and clamps",
         {100, 0, 0},
         {{0, 0}, {63, 0}, {64, 0}, {96, 65}, {192, 255}, {255, 255}},
         true},
        {"brightness +100 is white", {0, 100, 0}, {{0, 255}, {255, 255}}, true},
        {"brightness -50 clamps the dark half to black",
         {0, -50, 0},
         {{0, 0}, {127, 0}, {255, 128}},
         true},
        {"gamma +100 lifts the dark tones", {0, 0, 100}, {{0, 0}, {1, 128}, {255, 255}}, true},
        {"gamma -100 sinks them", {0, 0, -100}, {{0, 0}, {128, 1}, {255, 255}}, true},
        {"all three", {20, -10, 40}, {{0, 0}, {255, 255}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AdjustmentTable table = MakeAdjustmentTable(c.adjustment);
        for (int value = 0; value < 256; ++value) {
            // All 256 entries are held against the second copy of the formula.
            ASSERT_EQ(table[value], Expected(c.adjustment, value)) << value;
            if (c.rising && value > 0) {
                ASSERT_GE(table[value], table[value - 1]) << value;
            }
        }
        // The pairs fixed by hand catch a mistake that the table and Expected might share.
        for (const auto& [in, out] : c.fixed) {
            EXPECT_EQ(table[in], out) << in;
        }
    }
}

TEST(DisplayAdjustment, GammaRaisesEveryMidToneStepByStep) {
    // Starts at the lowest gamma, and the loop begins one step above it, so each table has a
    // predecessor to be compared with.
    AdjustmentTable previous = MakeAdjustmentTable({0, 0, -DisplayAdjustment::kLimit});
    for (int gamma = -DisplayAdjustment::kLimit + DisplayAdjustment::kStep;
         gamma <= DisplayAdjustment::kLimit; gamma += DisplayAdjustment::kStep) {
        const AdjustmentTable table = MakeAdjustmentTable({0, 0, gamma});
        int sum = 0;
        int previousSum = 0;
        // The ends are left out because no exponent moves 0 or 1; they are checked on their own
        // below.
        for (int value = 1; value < 255; ++value) {
            // A single entry may stay where it is for a step, since outputs are rounded to whole
            // bytes. Only the sum over the mid tones has to grow.
            ASSERT_GE(table[value], previous[value]) << gamma << " " << value;
            sum += table[value];
            previousSum += previous[value];
        }
        EXPECT_GT(sum, previousSum) << gamma;  // every step shows
        EXPECT_EQ(table[0], 0);
        EXPECT_EQ(table[255], 255);
        previous = table;
    }
}

TEST(DisplayAdjustment, KeysStepWithinTheLimitsAndResetToNeutral) {
    struct Case {
        DisplayAdjustment from;
        KeyCommand key;
        DisplayAdjustment to;
        const char* notice;
    };
    // A step is 5 and stops at 100 either way; a key pressed at the limit changes nothing but
    // still gets its notice. In the notices a negative value has the typographic minus sign, not a
    // hyphen, and 0 has no sign.
    const Case cases[] = {
        {{}, KeyCommand::kContrastUp, {5, 0, 0}, "contrast +5"},
        {{}, KeyCommand::kContrastDown, {-5, 0, 0}, "contrast −5"},
        {{0, 95, 0}, KeyCommand::kBrightnessUp, {0, 100, 0}, "brightness +100"},
        {{0, 100, 0}, KeyCommand::kBrightnessUp, {0, 100, 0}, "brightness +100"},
        {{0, 5, 0}, KeyCommand::kBrightnessDown, {0, 0, 0}, "brightness 0"},
        {{0, 0, -100}, KeyCommand::kGammaDown, {0, 0, -100}, "gamma −100"},
        {{0, 0, -100}, KeyCommand::kGammaUp, {0, 0, -95}, "gamma −95"},
        {{30, -20, 10}, KeyCommand::kNeutralDisplay, {}, "contrast, brightness, gamma 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        const DisplayAdjustment to = Adjusted(c.from, c.key);
        EXPECT_EQ(to, c.to);
        // Neutral must hold both when a step happens to reach zero, as from brightness 5, and
        // after the reset key.
        EXPECT_EQ(to.Neutral(), c.to.contrast == 0 && c.to.brightness == 0 && c.to.gamma == 0);
        EXPECT_EQ(AdjustmentNotice(to, c.key), c.notice);
    }
}

TEST(DisplayAdjustment, ApplyLooksUpEveryByte) {
    // Gamma +100 moves the small values far, 1 to 128 for instance, so a byte copied without the
    // lookup would show.
    const AdjustmentTable table = MakeAdjustmentTable({0, 0, 100});
    const uint8_t in[] = {0, 1, 2, 255, 64, 1};
    uint8_t out[sizeof in] = {};
    ApplyAdjustmentTable(table, in, out, sizeof in);
    for (size_t i = 0; i < sizeof in; ++i) {
        EXPECT_EQ(out[i], table[in[i]]) << i;
    }
}

}  // namespace
}  // namespace qv
