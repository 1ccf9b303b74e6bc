// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/RunTiming.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "platform/Clock.h"

namespace qv {
namespace {

constexpr int64_t kTicksPerMs = platform::kCounterFrequency / 1000;

// Due instants from a run whose previous packet was due at 0 and presented lateMs later.
TEST(RunTiming, NextPacketDueForEveryKindOfRate) {
    struct Case {
        uint32_t nextDelayMs, lateMs;
        double rate;
        int64_t dueTicks;
    } cases[] = {
        {0, 0, 1.0, 0},                      // the first packet of a run is presented at once
        {100, 30, 1.0, 100 * kTicksPerMs},   // 70 ms after the late presentation
        {20, 30, 1.0, 30 * kTicksPerMs},     // later than the delay: at once
        {1000, 0, 0.0, 0},                   // as fast as possible
        {1000, 10, 0.0, 10 * kTicksPerMs},   //
        {1000, 10, 2.0, 500 * kTicksPerMs},  // the lateness is wall time at every rate
        {1000, 1, 3.0, 333'333'333},         //
        {20, 30, 2.0, 30 * kTicksPerMs},     // later than the divided delay: at once
        {1000, 0, 0.5, 2000 * kTicksPerMs},  //
        {40, 0, 16.0, 2'500'000},            // a fraction of a millisecond counts
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NextDueTicks(0, c.lateMs * kTicksPerMs, c.nextDelayMs, c.rate), c.dueTicks)
            << c.nextDelayMs << " " << c.lateMs << " " << c.rate;
    }
}

// Waits that end up to a millisecond late keep the schedule of a fast run: lateness does not
// add up, so 25 pictures a second at x16 take 2.5 ms each.
TEST(RunTiming, LateWakeUpsDoNotSlowAFastRun) {
    int64_t due = 0;
    int64_t presented = 0;
    for (int packet = 0; packet < 1000; ++packet) {
        due = NextDueTicks(due, presented, 40, 16.0);
        presented = due + MsUntil(due, due - 1) * kTicksPerMs;  // woke a whole ms late
    }
    EXPECT_EQ(due, int64_t{1000} * 2'500'000);
    // A decoder slower than the pace goes on at once after each picture, with no burst.
    due = 0;
    int64_t found = 0;
    for (int packet = 0; packet < 10; ++packet) {
        due = NextDueTicks(due, found, 40, 16.0);
        found = std::max(found + 4 * kTicksPerMs, due);  // 4 ms to decode each
    }
    EXPECT_EQ(due, 9 * 4 * kTicksPerMs);
}

TEST(RunTiming, WaitsAreWholeMillisecondsRoundedUp) {
    EXPECT_EQ(MsUntil(0, 5), 0u);
    EXPECT_EQ(MsUntil(5, 5), 0u);
    EXPECT_EQ(MsUntil(2'500'000, 0), 3u);
    EXPECT_EQ(MsUntil(2 * kTicksPerMs, 0), 2u);
    EXPECT_EQ(MsUntilPositionStep(100, 0, 1.0), 200u);
    EXPECT_EQ(MsUntilPositionStep(400, 0, 1.0), 0u);
    EXPECT_EQ(MsUntilPositionStep(10, 0, 16.0), 9u);  // 18.75 ms at x16
    EXPECT_EQ(MsUntilPositionStep(10, 0, 0.0), UINT32_MAX);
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
