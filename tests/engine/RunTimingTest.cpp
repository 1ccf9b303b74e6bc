// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/RunTiming.h"

#include <gtest/gtest.h>

#include "platform/Clock.h"

namespace qv {
namespace {

TEST(RunTiming, WaitForEveryKindOfRate) {
    struct Case {
        uint32_t nextDelayMs, lateMs;
        double rate;
        uint32_t wait;
    } cases[] = {
        {0, 0, 1.0, 0},        // the first packet of a run is presented at once
        {100, 30, 1.0, 70},    //
        {20, 30, 1.0, 0},      // later than the delay: presented at the next check
        {1000, 0, 0.0, 0},     // as fast as possible
        {1000, 10, 2.0, 495},  // the remaining delay is divided by the rate
        {1000, 1, 3.0, 333},   // integer part
        {20, 30, 2.0, 0},      // negative remainder
        {1000, 0, 0.5, 2000},  //
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunWaitMs(c.nextDelayMs, c.lateMs, c.rate), c.wait)
            << c.nextDelayMs << " " << c.lateMs << " " << c.rate;
    }
}

TEST(RunTiming, ElapsedIsCountedInMilliseconds) {
    EXPECT_EQ(ElapsedMs(5 * platform::kCounterFrequency / 2, 0), 2500u);
    EXPECT_EQ(ElapsedMs(1000, 1000), 0u);
}

TEST(RunTiming, PositionStepsEveryThreeHundredMsOfRecordingTime) {
    uint32_t tick = 0;
    EXPECT_EQ(PositionStepMs(299, tick, 1.0), 0u);
    EXPECT_EQ(tick, 0u);
    EXPECT_EQ(PositionStepMs(310, tick, 1.0), 310u);
    EXPECT_EQ(tick, 310u);
    EXPECT_EQ(PositionStepMs(500, tick, 1.0), 0u);
    // At twice the speed a step is due after 150 ms and covers twice the time.
    tick = 0;
    EXPECT_EQ(PositionStepMs(160, tick, 2.0), 320u);
    // At full speed the position only moves with the packets.
    tick = 0;
    EXPECT_EQ(PositionStepMs(100000, tick, 0.0), 0u);
    EXPECT_EQ(tick, 0u);
}

}  // namespace
}  // namespace qv
