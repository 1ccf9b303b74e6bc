// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// The time display's own pattern: %1 hours, %2 minutes, %3 seconds (at least two digits
// each; hours are not limited to two) and %4 milliseconds (three digits).
constexpr std::string_view kTimePattern = "%1時間%2分%3.%4秒";
// The same fields as a clock: "00:05:00.000".
constexpr std::string_view kClockPattern = "%1:%2:%3.%4";

// The time display: "HH時間MM分SS.mmm秒" (UTF-8).
std::string FormatTime(uint32_t ms);
// A time in a pattern of the fields above; any other text of the pattern is kept.
std::string FormatTime(uint32_t ms, std::string_view pattern);

}  // namespace qv
