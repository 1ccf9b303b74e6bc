// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "container/PacketHeader.h"

namespace qv {

// The capture date and time of a packet header, as written (not checked).
struct CaptureStamp {
    uint16_t year = 0;
    uint8_t month = 0;
    uint8_t day = 0;
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;

    bool operator==(const CaptureStamp&) const = default;
};

CaptureStamp CaptureOf(const PacketHeader& header);

// Seconds since 1970-01-01 00:00:00 of a possible date and time (year 1 or later, a day
// the month has, hours below 24, minutes and seconds below 60); nullopt otherwise.
std::optional<int64_t> CaptureSeconds(const CaptureStamp& stamp);
CaptureStamp StampOfSeconds(int64_t seconds);

// "2007-05-01 14:32:05", or "—" for an impossible date or time.
std::string CaptureDisplayText(const CaptureStamp& stamp);

}  // namespace qv
