// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "review/GoTo.h"
#include "tools/Command.h"

namespace qv::tool {

// --start and --end of a range command. A bare whole number is milliseconds, as it always
// was; every other form is the window's go to: 1:02:03(.377), 62:03, 3723377ms, a picture
// #812, a capture time with its date (2007-05-01 14:32:05) or @14:32:05 on the recording's
// day. Picture numbers and capture times are found on the recording once it is named.
class RangeTimes {
  public:
    // Takes --start, and --end when withEnd. False after a usage error (printed).
    bool Take(const Command& command, Arguments& arguments, bool withEnd, int& exitStatus);

    // The times on this recording into startMs and endMs (each left as it is when its
    // option was not given). False after an error (printed): a picture or capture time the
    // recording does not have, or --end before --start. A capture time that several
    // pictures have after a clock set back is said on stderr with the one taken.
    bool Resolve(const Command& command, const std::string& recording, uint32_t& startMs,
                 uint32_t& endMs, int& exitStatus) const;

  private:
    struct Time {
        explicit Time(const char* name) : name(name) {}
        const char* name;
        bool given = false;
        std::string text;
        uint32_t ms = 0;
        std::optional<GoToRequest> found;  // a picture number or capture time
    };
    static bool TakeOne(const Command& command, Arguments& arguments, Time& time, int& exitStatus);

    Time start = Time("--start");
    Time end = Time("--end");
};

}  // namespace qv::tool
