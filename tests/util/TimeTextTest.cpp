#include "util/TimeText.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(TimeText, FillsHoursMinutesSecondsAndMilliseconds) {
    struct Case {
        uint32_t ms;
        const char* text;
    };
    const Case cases[] = {
        {0, "00時間00分00.000秒"},
        {3723456, "01時間02分03.456秒"},
        {360000000, "100時間00分00.000秒"},
        {4294967295u, "1193時間02分47.295秒"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatTime(c.ms), c.text) << c.ms;
    }
}

}  // namespace
}  // namespace qv
