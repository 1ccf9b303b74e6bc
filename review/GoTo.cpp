// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/GoTo.h"

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "container/CaptureTime.h"

namespace qv {

namespace {

// Reads a typed position in a recording and finds the picture it means. ParseGoTo judges the text
// alone: it picks a reader by the text's marks and separators and returns either a request or a
// refusal. ResolveGoTo then sets the request against a picture timeline and the duration, and
// ChooseCandidate can switch to another match in its result. CaptureSecondsOf turns a capture
// clock into seconds without a timeline. Nothing is kept between calls, and the pieces of text
// passed around are views into the caller's string.
constexpr uint64_t kMaxMs = std::numeric_limits<uint32_t>::max();
constexpr int64_t kSecondsPerDay = 86400;

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Empty text is refused as well, which makes "12." and ":05" unreadable.
bool AllDigits(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// Digits only, at most 10 of them (larger values are refused as out of range).
std::optional<uint64_t> Number(std::string_view text, bool& tooLarge) {
    if (!AllDigits(text)) {
        return std::nullopt;
    }
    // Ten digits stay below 10^10, so even hours times 3600000 fit in 64 bits and callers can
    // multiply before they check the range. Leading zeros count as digits here. tooLarge is only
    // ever set, so the caller must start it as false.
    if (text.size() > 10) {
        tooLarge = true;
        return std::nullopt;
    }
    uint64_t value = 0;
    for (char c : text) {
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t from = 0;
    for (size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, from)) {
        parts.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    // The rest after the last separator, which may be empty: "1::2" gives "1", "" and "2". Text
    // without a separator comes back whole, so there is at least one part.
    parts.push_back(text.substr(from));
    return parts;
}

GoToParse Refused(GoToRefusal refusal) {
    return {refusal, {}};
}

GoToParse RecordedTime(uint64_t ms) {
    // Checked in 64 bits, before the value is narrowed to the request's 32.
    if (ms > kMaxMs) {
        return Refused(GoToRefusal::kOutOfRange);
    }
    GoToParse parse;
    parse.request.kind = GoToRequest::Kind::kRecordedTime;
    parse.request.timeMs = static_cast<uint32_t>(ms);
    return parse;
}

GoToParse ParseMilliseconds(std::string_view digits) {
    bool tooLarge = false;
    const std::optional<uint64_t> ms = Number(digits, tooLarge);
    if (!ms) {
        return Refused(tooLarge ? GoToRefusal::kOutOfRange : GoToRefusal::kUnreadable);
    }
    return RecordedTime(*ms);
}

GoToParse ParsePictureNumber(std::string_view digits) {
    bool tooLarge = false;
    const std::optional<uint64_t> number = Number(digits, tooLarge);
    if (!number) {
        return Refused(tooLarge ? GoToRefusal::kOutOfRange : GoToRefusal::kUnreadable);
    }
    // Pictures are counted from 1; ResolveGoTo subtracts 1 for the index, and a zero would wrap
    // around.
    if (*number == 0) {
        return Refused(GoToRefusal::kNoPictureZero);
    }
    if (*number > std::numeric_limits<uint32_t>::max()) {
        return Refused(GoToRefusal::kOutOfRange);
    }
    GoToParse parse;
    parse.request.kind = GoToRequest::Kind::kPictureNumber;
    parse.request.picture = static_cast<uint32_t>(*number);
    return parse;
}

// "377" -> 377, "5" -> 500, "37" -> 370; at most three digits.
std::optional<uint64_t> FractionMs(std::string_view digits) {
    // A fourth digit is refused, not rounded away.
    if (!AllDigits(digits) || digits.size() > 3) {
        return std::nullopt;
    }
    uint64_t ms = 0;
    for (size_t i = 0; i < 3; ++i) {
        ms = ms * 10 + (i < digits.size() ? static_cast<uint64_t>(digits[i] - '0') : 0);
    }
    return ms;
}

// The clock parts "14:32:05" or "1:02:03.377": whole numbers (the first of any size, the
// others of two digits), and for the last part an optional fraction.
struct ClockParts {
    std::vector<uint64_t> whole;
    std::optional<uint64_t> fractionMs;
};

GoToRefusal ReadClockParts(std::string_view text, ClockParts& parts) {
    const std::vector<std::string_view> pieces = Split(text, ':');
    if (pieces.size() < 2 || pieces.size() > 3) {
        return GoToRefusal::kUnreadable;
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
        std::string_view piece = pieces[i];
        // Only the last piece may have a fraction. A dot in an earlier one stays in the piece and
        // fails as a number, so "1.5:30" is unreadable.
        if (i + 1 == pieces.size()) {
            const size_t dot = piece.find('.');
            if (dot != std::string_view::npos) {
                parts.fractionMs = FractionMs(piece.substr(dot + 1));
                if (!parts.fractionMs) {
                    return GoToRefusal::kUnreadable;
                }
                piece = piece.substr(0, dot);
            }
        }
        bool tooLarge = false;
        const std::optional<uint64_t> value = Number(piece, tooLarge);
        if (!value) {
            return tooLarge ? GoToRefusal::kOutOfRange : GoToRefusal::kUnreadable;
        }
        // The width is tested before the range: "1:5" is unreadable, while "1:75" is out of range.
        // The first piece is free of both rules, so "90:00" passes as ninety minutes.
        if (i > 0 && piece.size() != 2) {
            return GoToRefusal::kUnreadable;
        }
        if (i > 0 && *value > 59) {
            return GoToRefusal::kOutOfRange;
        }
        parts.whole.push_back(*value);
    }
    return GoToRefusal::kNone;
}

GoToParse CaptureClock(const ClockParts& parts) {
    // A time of day needs its seconds: "14:32" is refused here, though ParseClock reads it as
    // minutes and seconds.
    if (parts.whole.size() != 3) {
        return Refused(GoToRefusal::kUnreadable);
    }
    if (parts.whole[0] > 23) {
        return Refused(GoToRefusal::kOutOfRange);
    }
    GoToParse parse;
    parse.request.kind = GoToRequest::Kind::kCaptureTime;
    // 14:32:05 becomes 50400 + 1920 + 5 = 52325. The fraction travels separately in captureMs.
    parse.request.secondOfDay =
        static_cast<int32_t>(parts.whole[0] * 3600 + parts.whole[1] * 60 + parts.whole[2]);
    parse.request.captureMs = static_cast<int32_t>(parts.fractionMs.value_or(0));
    return parse;
}

// "@14:32:05": the capture clock on the recording's day.
GoToParse ParseMarkedClock(std::string_view text) {
    // Trimmed once more, so "@ 14:32:05" is read too.
    ClockParts parts;
    const GoToRefusal refusal = ReadClockParts(Trimmed(text), parts);
    if (refusal != GoToRefusal::kNone) {
        return Refused(refusal);
    }
    return CaptureClock(parts);
}

// "30", "12.5": seconds of recorded time.
GoToParse ParseSeconds(std::string_view text) {
    const size_t dot = text.find('.');
    // Starts as 0, not empty, so that an empty value after this point can only mean an unreadable
    // fraction.
    std::optional<uint64_t> fraction = 0;
    if (dot != std::string_view::npos) {
        fraction = FractionMs(text.substr(dot + 1));
        text = text.substr(0, dot);
    }
    bool tooLarge = false;
    const std::optional<uint64_t> seconds = Number(text, tooLarge);
    if (!seconds || !fraction) {
        return Refused(tooLarge ? GoToRefusal::kOutOfRange : GoToRefusal::kUnreadable);
    }
    // "12.5" gives 12 * 1000 + 500 = 12500.
    return RecordedTime(*seconds * 1000 + *fraction);
}

GoToParse ParseClock(std::string_view text) {
    ClockParts parts;
    const GoToRefusal refusal = ReadClockParts(text, parts);
    if (refusal != GoToRefusal::kNone) {
        return Refused(refusal);
    }
    const uint64_t fraction = parts.fractionMs.value_or(0);
    // Two parts are minutes and seconds, three begin with hours: "2:03.5" gives 123500 and
    // "1:02:03.377" gives 3723377.
    if (parts.whole.size() == 2) {
        return RecordedTime(parts.whole[0] * 60000 + parts.whole[1] * 1000 + fraction);
    }
    return RecordedTime(parts.whole[0] * 3600000 + parts.whole[1] * 60000 + parts.whole[2] * 1000 +
                        fraction);
}

GoToParse ParseDated(std::string_view date, std::string_view clock) {
    const std::vector<std::string_view> pieces = Split(date, '-');
    // The fixed widths hold the year to 9999 and month and day to 99, so the narrowing casts below
    // lose nothing and Number cannot report a value as too large.
    if (pieces.size() != 3 || pieces[0].size() != 4 || pieces[1].size() != 2 ||
        pieces[2].size() != 2) {
        return Refused(GoToRefusal::kUnreadable);
    }
    bool tooLarge = false;
    const std::optional<uint64_t> year = Number(pieces[0], tooLarge);
    const std::optional<uint64_t> month = Number(pieces[1], tooLarge);
    const std::optional<uint64_t> day = Number(pieces[2], tooLarge);
    if (!year || !month || !day) {
        return Refused(GoToRefusal::kUnreadable);
    }
    ClockParts parts;
    const GoToRefusal refusal = ReadClockParts(clock, parts);
    if (refusal != GoToRefusal::kNone) {
        return Refused(refusal);
    }
    GoToParse parse = CaptureClock(parts);
    if (parse.refusal != GoToRefusal::kNone) {
        return parse;
    }
    const CaptureStamp stamp{static_cast<uint16_t>(*year),
                             static_cast<uint8_t>(*month),
                             static_cast<uint8_t>(*day),
                             0,
                             0,
                             0};
    // The date is converted at midnight just to test it. CaptureTarget later relies on this test
    // when it converts the same date.
    if (!CaptureSeconds(stamp)) {
        return Refused(GoToRefusal::kImpossibleDate);
    }
    parse.request.withDate = true;
    parse.request.year = static_cast<int32_t>(*year);
    parse.request.month = static_cast<int32_t>(*month);
    parse.request.day = static_cast<int32_t>(*day);
    return parse;
}

// The capture time a request means: with a date as given; a clock alone on the day the
// recording's first picture was captured, or on the day after when the clock comes
// earlier in the day than the first picture and the recording reaches it on that day
// (a recording through midnight).
std::optional<int64_t> CaptureTarget(const GoToRequest& request, const PictureTimeline& timeline) {
    if (request.withDate) {
        const CaptureStamp day{static_cast<uint16_t>(request.year),
                               static_cast<uint8_t>(request.month),
                               static_cast<uint8_t>(request.day),
                               0,
                               0,
                               0};
        // Dereferenced without a check: a dated request must hold a date that CaptureSeconds can
        // convert, as ParseDated makes sure.
        return *CaptureSeconds(day) + request.secondOfDay;
    }
    const std::optional<int64_t> first = timeline.FirstCaptureSeconds();
    if (!first) {
        return std::nullopt;
    }
    // The remainder is cut off to reach midnight. If the first picture was taken at 23:59:00 and
    // 00:10:00 is asked for, sameDay lies before it, and nextDay is used if the timeline finds a
    // picture for it.
    const int64_t sameDay = *first - *first % kSecondsPerDay + request.secondOfDay;
    const int64_t nextDay = sameDay + kSecondsPerDay;
    if (sameDay < *first && timeline.FirstCapturedAt(nextDay)) {
        return nextDay;
    }
    return sameDay;
}

GoToTarget Refusal(GoToRefusal refusal) {
    GoToTarget target;
    target.refusal = refusal;
    return target;
}

// The index is not checked, so it must lie within the timeline's pictures.
GoToTarget PictureTarget(const PictureTimeline& timeline, size_t picture) {
    GoToTarget target;
    target.picture = picture;
    target.timeMs = timeline.Pictures()[picture].timeMs;
    return target;
}

// Per stretch of the clock between set-backs that spans seconds, its first picture that
// reaches them; the one shown is the first after a set-back.
GoToTarget CaptureCandidates(const PictureTimeline& timeline, int64_t seconds) {
    // Walks the pictures once and closes a stretch whenever the clock falls. For captures 10, 11,
    // 12, 11, 12, 13 and the target 12, the first stretch gives index 2 and the second index 4.
    // Index 4 is chosen, because its stretch follows a set-back.
    GoToTarget target;
    const std::vector<PictureTimeline::Picture>& pictures = timeline.Pictures();
    constexpr size_t kNone = SIZE_MAX;
    size_t reached = kNone;  // in the stretch now
    bool started = false, afterSetBack = false, spans = false;
    int64_t previous = 0;
    for (size_t i = 0; i < pictures.size(); ++i) {
        // A picture without a capture time neither ends a stretch nor counts as the previous one.
        if (!pictures[i].captureSeconds) {
            continue;
        }
        const int64_t capture = *pictures[i].captureSeconds;
        if (!started || capture < previous) {
            // The finished stretch is stored before afterSetBack is overwritten, since the flag
            // still describes that stretch.
            if (reached != kNone) {
                target.candidates.push_back(reached);
                target.afterSetBack.push_back(afterSetBack);
            }
            // False for the first stretch, true for every later one, as only a set-back starts
            // those.
            afterSetBack = started;
            started = true;
            reached = kNone;
            // A stretch that begins after the target does not span it: one that starts at 13 gives
            // no candidate for 12.
            spans = capture <= seconds;
        }
        if (spans && reached == kNone && capture >= seconds) {
            reached = i;
        }
        previous = capture;
    }
    // No set-back follows the last stretch, so its candidate is stored here.
    if (reached != kNone) {
        target.candidates.push_back(reached);
        target.afterSetBack.push_back(afterSetBack);
    }
    // An empty list tells ResolveGoTo to search in another way.
    if (target.candidates.empty()) {
        return target;
    }
    for (size_t i = 0; i < target.candidates.size(); ++i) {
        if (target.afterSetBack[i]) {
            target.chosen = i;
            break;
        }
    }
    const size_t picture = target.candidates[target.chosen];
    target.picture = picture;
    target.timeMs = pictures[picture].timeMs;
    return target;
}

}  // namespace

GoToTarget ChooseCandidate(const GoToTarget& target, const PictureTimeline& timeline,
                           size_t candidate) {
    GoToTarget chosen = target;
    // An index out of range returns the target unchanged. The timeline must be the one the target
    // was resolved with, since the candidates are indexes into its pictures.
    if (candidate < target.candidates.size()) {
        chosen.chosen = candidate;
        chosen.picture = target.candidates[candidate];
        chosen.timeMs = timeline.Pictures()[chosen.picture].timeMs;
    }
    return chosen;
}

std::optional<int64_t> CaptureSecondsOf(const GoToRequest& request, int64_t nowMs) {
    if (request.withDate) {
        const CaptureStamp day{static_cast<uint16_t>(request.year),
                               static_cast<uint8_t>(request.month),
                               static_cast<uint8_t>(request.day),
                               0,
                               0,
                               0};
        const std::optional<int64_t> start = CaptureSeconds(day);
        // Unlike CaptureTarget, a date that cannot be converted gives an empty result here.
        return start ? std::optional(*start + request.secondOfDay) : std::nullopt;
    }
    // Rounds down below zero too: -1 ms gives second -1, where plain division would give 0.
    const int64_t seconds = nowMs >= 0 ? nowMs / 1000 : -((-nowMs + 999) / 1000);
    // The double remainder keeps the time of day positive. For second -1 it is 86399, so the day
    // starts at -86400.
    const int64_t dayStart =
        seconds - ((seconds % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
    return dayStart + request.secondOfDay;
}

// The order of the tests matters. The marks "#", "ms" and "@" come before the search for a space,
// so "@ 14:32:05" is not taken for a date and a clock. Text without a colon is seconds, and the
// rest is a clock of recorded time.
GoToParse ParseGoTo(std::string_view text) {
    text = Trimmed(text);
    if (text.empty()) {
        return Refused(GoToRefusal::kEmpty);
    }
    if (text.front() == '#') {
        return ParsePictureNumber(text.substr(1));
    }
    // The length test keeps a bare "ms" out; it goes on to ParseSeconds and is refused there as
    // unreadable.
    if (text.size() > 2 && text.substr(text.size() - 2) == "ms") {
        return ParseMilliseconds(text.substr(0, text.size() - 2));
    }
    if (text.front() == '@') {
        return ParseMarkedClock(text.substr(1));
    }
    // A space or a T parts the date from the clock, as in "2001-02-03T14:32:05". Any other text
    // with a space inside goes this way too and fails on the date's form.
    const size_t dateEnd = text.find_first_of(" T");
    if (dateEnd != std::string_view::npos) {
        return ParseDated(text.substr(0, dateEnd), Trimmed(text.substr(dateEnd + 1)));
    }
    if (text.find(':') == std::string_view::npos) {
        return ParseSeconds(text);
    }
    return ParseClock(text);
}

GoToTarget ResolveGoTo(const GoToRequest& request, const PictureTimeline& timeline,
                       uint32_t durationMs) {
    const std::vector<PictureTimeline::Picture>& pictures = timeline.Pictures();
    // Tested first, because the fallback to index 0 below needs at least one picture.
    if (pictures.empty()) {
        return Refusal(GoToRefusal::kNoPictures);
    }
    switch (request.kind) {
        case GoToRequest::Kind::kRecordedTime: {
            // A time equal to the duration is still accepted.
            if (request.timeMs > durationMs) {
                return Refusal(GoToRefusal::kPastTheEnd);
            }
            // Before the first picture there is only the first picture to show.
            return PictureTarget(timeline, timeline.LastAtOrBefore(request.timeMs).value_or(0));
        }
        case GoToRequest::Kind::kPictureNumber:
            if (request.picture > pictures.size()) {
                return Refusal(GoToRefusal::kNoSuchPicture);
            }
            // Picture 5 is index 4. The number must not be 0, which ParsePictureNumber has
            // refused.
            return PictureTarget(timeline, request.picture - 1);
        case GoToRequest::Kind::kCaptureTime: {
            const std::optional<int64_t> seconds = CaptureTarget(request, timeline);
            if (!seconds) {
                return Refusal(GoToRefusal::kNothingCaptured);
            }
            GoToTarget target = CaptureCandidates(timeline, *seconds);
            // No stretch both begins by the wanted second and reaches it, so the timeline's own
            // search decides. The result then has no candidates to choose from.
            if (target.candidates.empty()) {
                const std::optional<size_t> found = timeline.FirstCapturedAt(*seconds);
                if (!found) {
                    return Refusal(GoToRefusal::kNothingCaptured);
                }
                target = PictureTarget(timeline, *found);
            }
            // Set last, because the fallback above replaces the whole target.
            target.clockRunsBackwards = timeline.ClockRunsBackwards();
            return target;
        }
    }
    // Reached only if kind holds none of the values handled above.
    return Refusal(GoToRefusal::kUnreadable);
}

}  // namespace qv
