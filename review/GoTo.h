// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "container/PictureTimeline.h"

namespace qv {

// What the go-to box was asked for. A recorded time is written 1:02:03.377 (hours with a
// fraction of a second), 62:03 or 62:03.5 (minutes and seconds) or 3723377ms; a picture
// number #812 (the first picture is #1); a capture time 14:32:05 (three parts without a
// fraction) or 2007-05-01 14:32:05.
struct GoToRequest {
    enum class Kind { kRecordedTime, kPictureNumber, kCaptureTime };
    Kind kind = Kind::kRecordedTime;
    uint32_t timeMs = 0;
    uint32_t picture = 0;
    bool withDate = false;
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t secondOfDay = 0;
};

// Why an input or its target is refused.
enum class GoToRefusal {
    kNone,
    kEmpty,
    kUnreadable,  // none of the forms
    kOutOfRange,  // minutes or seconds of 60 or more, an hour past 23, a huge number
    kImpossibleDate,
    kNoPictureZero,    // pictures count from #1
    kNoSuchPicture,    // beyond the last picture
    kPastTheEnd,       // a recorded time after the recording's length
    kNothingCaptured,  // no picture captured at or after the time
    kNoPictures,       // the recording has no pictures (or they cannot be listed)
};

struct GoToParse {
    GoToRefusal refusal = GoToRefusal::kNone;
    GoToRequest request;
};

GoToParse ParseGoTo(std::string_view text);

// Where a request leads: the recorded time of the picture to show (the last picture at or
// before a recorded time; the picture with that number; the first picture, in file order,
// whose capture time reaches a capture time), shown through the slider's path.
struct GoToTarget {
    GoToRefusal refusal = GoToRefusal::kNone;
    uint32_t timeMs = 0;
    size_t picture = 0;  // 0-based
    // A capture time was looked for in a recording whose clock runs backwards somewhere.
    bool clockRunsBackwards = false;
};

GoToTarget ResolveGoTo(const GoToRequest& request, const PictureTimeline& timeline,
                       uint32_t durationMs);

}  // namespace qv
