// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/CompareClock.h"

#include <algorithm>
#include <cstdio>

#include "container/CaptureTime.h"

namespace qv {

// Keeps one instant, nowMs, and works out from it which picture each pane shows. A pane's times
// are its placement's clock times plus its offset, so a lookup in a placement subtracts the offset
// and a result adds it back. Steps and jumps move the instant through SetTime, which drops the
// pins of all panes. Pane indexes are not checked, so a pane has to be added before it is named.
void CompareClock::AddPane(ComparePlacement placement) {
    panes.push_back({std::move(placement), 0, std::nullopt});
}

void CompareClock::SetOffset(size_t pane, int64_t offsetMs) {
    panes[pane].offsetMs = offsetMs;
    // The pinned rank stood at nowMs only under the old offset. With the pin gone the pane is
    // looked up by time again, and may show another picture though the clock has not moved.
    panes[pane].pinnedRank.reset();
}

CompareClock::Span CompareClock::Union() const {
    Span span;
    for (const Pane& pane : panes) {
        if (pane.placement.Empty()) {
            continue;
        }
        const int64_t first = pane.placement.FirstMs() + pane.offsetMs;
        const int64_t end = pane.placement.EndMs() + pane.offsetMs;
        // The first pane with pictures sets both ends outright. Compared with the initial 0
        // instead, a start after 1970 would never win the minimum.
        span.firstMs = span.empty ? first : std::min(span.firstMs, first);
        span.endMs = span.empty ? end : std::max(span.endMs, end);
        span.empty = false;
    }
    return span;
}

void CompareClock::SetTime(int64_t clockMs) {
    nowMs = clockMs;
    for (Pane& pane : panes) {
        pane.pinnedRank.reset();
    }
}

std::optional<size_t> CompareClock::RankShown(const Pane& pane) const {
    // The pin goes before the lookup by time, which finds only the last of several pictures at one
    // instant. With ranks 3 and 4 both at 5000, the lookup gives 4, so a step to 3 shows only
    // through its pin.
    if (pane.pinnedRank) {
        return pane.pinnedRank;
    }
    // The end is exclusive: at exactly EndMs plus the offset the pane shows nothing any more.
    // RankAtOrBefore would still give the last picture there.
    if (pane.placement.Empty() || nowMs >= pane.placement.EndMs() + pane.offsetMs) {
        return std::nullopt;
    }
    return pane.placement.RankAtOrBefore(nowMs - pane.offsetMs);
}

CompareClock::View CompareClock::ViewOf(size_t index) const {
    const Pane& pane = panes[index];
    if (pane.placement.Empty()) {
        return {Showing::kNoPictures, 0};
    }
    if (const std::optional<size_t> rank = RankShown(pane)) {
        return {Showing::kPicture, pane.placement.ByClock()[*rank]};
    }
    // A pane with pictures but no rank is either before its first or at or past its end, so one
    // comparison tells the two apart.
    const bool before = nowMs < pane.placement.FirstMs() + pane.offsetMs;
    return {before ? Showing::kBeforeFirst : Showing::kAfterLast, 0};
}

void CompareClock::ShowRank(size_t pane, size_t rank) {
    // SetTime clears every pin, so the pin below has to be set after it.
    SetTime(panes[pane].placement.ClockOfRank(rank) + panes[pane].offsetMs);
    panes[pane].pinnedRank = rank;
}

bool CompareClock::StepPane(size_t index, int direction) {
    const Pane& pane = panes[index];
    const size_t count = pane.placement.ByClock().size();
    if (count == 0 || direction == 0) {
        return false;
    }
    const std::optional<size_t> rank = RankShown(pane);
    size_t target = 0;
    if (rank) {
        if ((direction > 0 && *rank + 1 >= count) || (direction < 0 && *rank == 0)) {
            return false;
        }
        target = direction > 0 ? *rank + 1 : *rank - 1;
    } else {
        // Into the pane from before its first picture or after its last, not out of it.
        const bool before = nowMs < pane.placement.FirstMs() + pane.offsetMs;
        if (before != (direction > 0)) {
            return false;
        }
        target = before ? 0 : count - 1;
    }
    ShowRank(index, target);
    return true;
}

bool CompareClock::StepAll(int direction) {
    std::optional<int64_t> target;
    if (direction > 0) {
        target = NextChange(nowMs);
    } else if (direction < 0) {
        // From the start of what is shown now, so that the step always changes something.
        const std::optional<int64_t> start = PreviousChange(nowMs + 1);
        // The first search, from nowMs + 1, finds the change at or before now, and this one the
        // change before that. With changes at 1000 and 1400 and the clock at 1600, start is 1400
        // and the target 1000; a single search would stop at 1400, where the same pictures show.
        target = PreviousChange(start.value_or(nowMs));
    }
    if (!target) {
        return false;
    }
    SetTime(*target);
    return true;
}

bool CompareClock::GoToRecordedTime(size_t index, uint32_t timeMs) {
    const std::vector<ComparePlacement::Picture>& pictures = panes[index].placement.Pictures();
    // Searches recorded times, not clock times, so the offset plays no part; the times must not
    // fall in file order. For times 0, 400 and 800 and a wanted 500, the search ends at index 2
    // and picture 1 is shown.
    const auto after = std::upper_bound(
        pictures.begin(), pictures.end(), timeMs,
        [](uint32_t t, const ComparePlacement::Picture& p) { return t < p.timeMs; });
    if (after == pictures.begin()) {
        return false;
    }
    return ShowPicture(index, static_cast<size_t>(after - pictures.begin()) - 1);
}

bool CompareClock::ShowPicture(size_t index, size_t picture) {
    if (picture >= panes[index].placement.Pictures().size()) {
        return false;
    }
    ShowRank(index, panes[index].placement.RankOf(picture));
    return true;
}

std::optional<int64_t> CompareClock::NextChange(int64_t clockMs) const {
    std::optional<int64_t> best;
    const auto consider = [&](int64_t instant) {
        if (instant > clockMs && (!best || instant < *best)) {
            best = instant;
        }
    };
    for (const Pane& pane : panes) {
        if (pane.placement.Empty()) {
            continue;
        }
        // The rank is that of the last picture at or before the instant, so the one after it is
        // strictly later even where pictures share an instant. Without a rank the pane's first
        // picture is the next change.
        const std::optional<size_t> rank = pane.placement.RankAtOrBefore(clockMs - pane.offsetMs);
        const size_t next = rank ? *rank + 1 : 0;
        if (next < pane.placement.ByClock().size()) {
            consider(pane.placement.ClockOfRank(next) + pane.offsetMs);
        }
        // A pane going blank at its end is a change too.
        consider(pane.placement.EndMs() + pane.offsetMs);
    }
    return best;
}

std::optional<int64_t> CompareClock::PreviousChange(int64_t clockMs) const {
    std::optional<int64_t> best;
    const auto consider = [&](int64_t instant) {
        if (instant < clockMs && (!best || instant > *best)) {
            best = instant;
        }
    };
    for (const Pane& pane : panes) {
        if (pane.placement.Empty()) {
            continue;
        }
        // RankAtOrBefore includes its own instant, so one millisecond less is asked for: a picture
        // exactly at clockMs is no earlier change.
        if (const std::optional<size_t> rank =
                pane.placement.RankAtOrBefore(clockMs - 1 - pane.offsetMs)) {
            consider(pane.placement.ClockOfRank(*rank) + pane.offsetMs);
        }
        consider(pane.placement.EndMs() + pane.offsetMs);
    }
    return best;
}

std::string InstantText(int64_t clockMs) {
    // Rounds down for negative instants as well, so that the fraction stays within 0 to 999. For
    // -1 the seconds are -1 and the fraction 999; plain division would give 0 and -1.
    const int64_t seconds = clockMs >= 0 ? clockMs / 1000 : -((-clockMs + 999) / 1000);
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(clockMs - seconds * 1000));
    return CaptureDisplayText(StampOfSeconds(seconds)) + fraction;
}

}  // namespace qv
