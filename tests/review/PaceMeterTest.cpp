// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/PaceMeter.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Feeds PaceMeter pairs of wall time and recorded time, both in milliseconds, and checks the ratio
// it reports. Reached() stays 0.0 until enough wall time is covered, then follows the recent
// samples, and goes back to 0.0 after a jump or Restart().
TEST(PaceMeter, RecordedTimeShownPerWallTimeOverTheLastTwoSeconds) {
    PaceMeter meter;
    EXPECT_EQ(meter.Reached(), 0.0);
    // x16 asked, 9.3 reached: 372 ms of recording every 40 ms.
    for (int i = 0; i <= 20; ++i) {
        meter.Shown(1000 + 40 * i, static_cast<uint32_t>(372 * i));
    }
    // Sample 20 is just 800 ms after the first.
    EXPECT_EQ(meter.Reached(), 0.0);  // less than a second measured
    for (int i = 21; i <= 100; ++i) {
        meter.Shown(1000 + 40 * i, static_cast<uint32_t>(372 * i));
    }
    EXPECT_NEAR(meter.Reached(), 9.3, 1e-9);
    // The pace changes: after two seconds only the new one counts.
    const int64_t wall = 1000 + 40 * 100;
    const uint32_t recorded = 372 * 100;
    for (int i = 1; i <= 60; ++i) {
        meter.Shown(wall + 40 * i, recorded + static_cast<uint32_t>(640 * i));
    }
    EXPECT_NEAR(meter.Reached(), 16.0, 1e-9);
}

TEST(PaceMeter, AMoveStartsTheMeasureAgain) {
    struct Case {
        const char* name;
        uint32_t nextRecordedMs;
    };
    // The last sample before the move is at 40000 ms. 100 lies behind it, and 50001 is 10001 ms
    // ahead after 40 ms of wall time; neither may be averaged into the pace.
    const Case cases[] = {{"back", 100}, {"far ahead at once", 40000 + 10001}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaceMeter meter;
        for (int i = 0; i <= 50; ++i) {
            meter.Shown(40 * i, static_cast<uint32_t>(800 * i));
        }
        EXPECT_NEAR(meter.Reached(), 20.0, 1e-9);
        meter.Shown(40 * 51, c.nextRecordedMs);
        EXPECT_EQ(meter.Reached(), 0.0);
    }
    PaceMeter restarted;
    restarted.Shown(0, 0);
    restarted.Shown(1500, 1500);
    EXPECT_NEAR(restarted.Reached(), 1.0, 1e-9);
    restarted.Restart();
    EXPECT_EQ(restarted.Reached(), 0.0);
}

}  // namespace
}  // namespace qv
