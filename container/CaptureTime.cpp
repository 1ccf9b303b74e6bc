// SPDX-License-Identifier: GPL-3.0-or-later
#include "container/CaptureTime.h"

#include <chrono>
#include <cstdio>

namespace qv {

namespace {

// Converts capture stamps to seconds since 1970 and back, and to display text. CaptureSeconds is
// also the validity check: the text function calls it only to learn whether the stamp is possible.
// No time zone is applied in either direction.
constexpr int64_t kSecondsPerDay = 86400;

}  // namespace

CaptureStamp CaptureOf(const PacketHeader& header) {
    return {header.captureYear, header.captureMonth,  header.captureDay,
            header.captureHour, header.captureMinute, header.captureSecond};
}

std::optional<int64_t> CaptureSeconds(const CaptureStamp& stamp) {
    using namespace std::chrono;
    const year_month_day date{year{stamp.year}, month{stamp.month}, day{stamp.day}};
    // The calendar accepts year 0, hence the separate year test. The date must pass before
    // sys_days turns it into a day count.
    if (stamp.year < 1 || !date.ok() || stamp.hour > 23 || stamp.minute > 59 || stamp.second > 59) {
        return std::nullopt;
    }
    const int64_t days = sys_days{date}.time_since_epoch().count();
    return days * kSecondsPerDay + stamp.hour * 3600 + stamp.minute * 60 + stamp.second;
}

CaptureStamp StampOfSeconds(int64_t seconds) {
    using namespace std::chrono;
    int64_t days = seconds / kSecondsPerDay;
    int64_t rest = seconds % kSecondsPerDay;
    // Division rounds toward zero, so times before 1970 need a borrow: -1 gives day 0 and rest -1,
    // which becomes day -1 and rest 86399, or 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += kSecondsPerDay;
        --days;
    }
    const year_month_day date{sys_days{std::chrono::days{days}}};
    // For example, a rest of 52325 gives 14 hours, 32 minutes and 5 seconds.
    return {static_cast<uint16_t>(static_cast<int>(date.year())),
            static_cast<uint8_t>(static_cast<unsigned>(date.month())),
            static_cast<uint8_t>(static_cast<unsigned>(date.day())),
            static_cast<uint8_t>(rest / 3600),
            static_cast<uint8_t>(rest % 3600 / 60),
            static_cast<uint8_t>(rest % 60)};
}

std::string CaptureDisplayText(const CaptureStamp& stamp) {
    if (!CaptureSeconds(stamp)) {
        return "—";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", stamp.year, stamp.month,
                  stamp.day, stamp.hour, stamp.minute, stamp.second);
    return text;
}

}  // namespace qv
