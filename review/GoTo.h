// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "container/PictureTimeline.h"

namespace qv {

// What the go-to box was asked for. A recorded time in every form the program prints it:
// 1:02:03 or 01:02:03 (hours, minutes, seconds), 62:03 (minutes and seconds), each with or
// without a fraction of up to three digits (1:02:03.377), bare seconds 30 or 12.5, or
// 3723377ms; a picture number #812 (the first picture is #1); a capture time always with
// its date, 2007-05-01 14:32:05 (or with T), or with the marker @ for the clock alone on the
// recording's day, @14:32:05; both may carry a fraction (14:32:05.250) for the compare
// window's clock. A clock without date or marker is a recorded time: nothing is guessed.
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
    int32_t captureMs = 0;  // the fraction of the capture second, 0 to 999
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
// before a recorded time; the picture with that number; for a capture time see below),
// shown through the slider's path.
//
// A capture time is looked for in each stretch of the clock between two places where it was
// set back: every stretch whose capture times span it offers its first picture that reaches
// it (candidates, in file order). The one shown is the first candidate after a clock set
// back, else the only one; with no stretch spanning it, the first picture in file order
// whose capture time reaches it.
struct GoToTarget {
    GoToRefusal refusal = GoToRefusal::kNone;
    uint32_t timeMs = 0;
    size_t picture = 0;  // 0-based
    // A capture time was looked for in a recording whose clock runs backwards somewhere.
    bool clockRunsBackwards = false;
    // For a capture time: the pictures (0-based) that match it, and which of them is shown.
    std::vector<size_t> candidates;
    size_t chosen = 0;
    // Per candidate: whether it comes after a clock set back.
    std::vector<bool> afterSetBack;
};

GoToTarget ResolveGoTo(const GoToRequest& request, const PictureTimeline& timeline,
                       uint32_t durationMs);

// The same target showing another of its candidates (index into candidates).
GoToTarget ChooseCandidate(const GoToTarget& target, const PictureTimeline& timeline,
                           size_t candidate);

// The capture time a request means, in seconds since 1970, for the compare window's clock
// (where "the recording's day" is the day of nowMs): nullopt for an impossible date.
std::optional<int64_t> CaptureSecondsOf(const GoToRequest& request, int64_t nowMs);

}  // namespace qv
