// SPDX-License-Identifier: GPL-3.0-or-later
#include "container/CaptureTime.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Checks how a capture stamp turns into display text and into seconds. The text column decides
// both: a dash means the stamp must have no seconds, and any other text means it must have seconds
// that convert back to the same stamp.
TEST(CaptureTime, PossibleAndImpossibleStamps) {
    struct Case {
        CaptureStamp stamp;
        const char* text;
    };
    const Case cases[] = {
        {{2007, 5, 1, 14, 32, 5}, "2007-05-01 14:32:05"},
        {{2008, 2, 29, 23, 59, 59}, "2008-02-29 23:59:59"},
        {{1970, 1, 1, 0, 0, 0}, "1970-01-01 00:00:00"},
        {{2007, 2, 29, 0, 0, 0}, "—"},  // not a leap year
        {{2007, 4, 31, 0, 0, 0}, "—"},
        {{2007, 0, 1, 0, 0, 0}, "—"},
        {{2007, 13, 1, 0, 0, 0}, "—"},
        {{2007, 5, 0, 0, 0, 0}, "—"},
        {{2007, 5, 1, 24, 0, 0}, "—"},
        {{2007, 5, 1, 0, 60, 0}, "—"},
        {{2007, 5, 1, 0, 0, 60}, "—"},
        {{0, 0, 0, 0, 0, 0}, "—"},  // an empty header
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CaptureDisplayText(c.stamp), c.text);
        const std::optional<int64_t> seconds = CaptureSeconds(c.stamp);
        EXPECT_EQ(seconds.has_value(), std::string(c.text) != "—");
        if (seconds) {
            EXPECT_EQ(StampOfSeconds(*seconds), c.stamp);
        }
    }
    // One day is 86400 seconds, so one second past midnight on 2 January 1970 gives 86401.
    EXPECT_EQ(CaptureSeconds({1970, 1, 2, 0, 0, 1}), 86401);
    // Truncating -1 / 86400 would give day 0, so times before 1970 need division that rounds down.
    EXPECT_EQ(StampOfSeconds(-1), (CaptureStamp{1969, 12, 31, 23, 59, 59}));
}

}  // namespace
}  // namespace qv
