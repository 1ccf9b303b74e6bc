// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/TimeText.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(TimeText, FillsHoursMinutesSecondsAndMilliseconds) {
    struct Case {
        uint32_t ms;
        const char* text;
        const char* clock;
    };
    const Case cases[] = {
        {0, "00時間00分00.000秒", "00:00:00.000"},
        {3723456, "01時間02分03.456秒", "01:02:03.456"},
        {360000000, "100時間00分00.000秒", "100:00:00.000"},
        {4294967295u, "1193時間02分47.295秒", "1193:02:47.295"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatTime(c.ms), c.text) << c.ms;
        EXPECT_EQ(FormatTime(c.ms, kClockPattern), c.clock) << c.ms;
    }
    // A pattern's other text stays, a lone or unknown % too; fields may come in any order.
    EXPECT_EQ(FormatTime(3723456, "%4 ms, %3 s %5%"), "456 ms, 03 s %5%");
}

}  // namespace
}  // namespace qv
