// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/ComparePlacement.h"

#include <algorithm>
#include <numeric>

namespace qv {

namespace {

// How far the recorded times may run from the capture seconds before the clock counts as
// set; below it the difference is the unknown part of a second.
constexpr int64_t kClockSetMs = 1000;
// The last picture stays up for the interval before it, within these bounds.
constexpr int64_t kShortestHoldMs = 1;
// Also the hold when the last picture on the clock is the first in the file, which has no interval
// before it.
constexpr int64_t kLongestHoldMs = 1000;

}  // namespace

// The steps build on one another: captured pictures are placed first, a continuous source is then
// shifted run by run, pictures without a capture time take their place from those final
// neighbours, and the order is made last from the finished clock times.
void ComparePlacement::Place(const std::vector<PictureTimeline::Picture>& source, Inside inside) {
    pictures.clear();
    // PlaceCaptured keeps pointers into pictures while it appends. The room reserved here keeps
    // the vector from moving its elements and leaving those pointers dangling.
    pictures.reserve(source.size());
    clockWasSet = false;
    std::vector<size_t> segmentStarts;
    PlaceCaptured(source, segmentStarts);
    if (inside == Inside::kContinuous) {
        PlaceContinuous(segmentStarts);
    }
    PlaceUncaptured();
    Order();
}

void ComparePlacement::PlaceCaptured(const std::vector<PictureTimeline::Picture>& source,
                                     std::vector<size_t>& segmentStarts) {
    // The run of pictures whose recorded times agree with their capture seconds, and the
    // run of pictures of one capture second, each by its first picture.
    const Picture* segment = nullptr;
    const Picture* second = nullptr;
    for (const PictureTimeline::Picture& in : source) {
        Picture& out = pictures.emplace_back();
        out.packetIndex = in.packetIndex;
        out.timeMs = in.timeMs;
        out.captureSeconds = in.captureSeconds;
        if (!in.captureSeconds) {
            continue;
        }
        const int64_t seconds = *in.captureSeconds;
        if (segment) {
            const int64_t recorded = int64_t{in.timeMs} - segment->timeMs;
            const int64_t captured = (seconds - *segment->captureSeconds) * 1000;
            // Drift is measured from the first picture of the run, not from the previous one. If
            // 5000 ms were recorded while the capture seconds went from 100 to 110, the two differ
            // by 5000 and a new run starts; a difference of exactly 1000 does not start one.
            if (recorded - captured > kClockSetMs || captured - recorded > kClockSetMs) {
                clockWasSet = true;
                segment = nullptr;
            }
        }
        // A new run also starts a new second, even when the capture second is the same number as
        // before.
        if (!segment || !second || *second->captureSeconds != seconds) {
            second = &out;
        }
        if (!segment) {
            segment = &out;
            segmentStarts.push_back(pictures.size() - 1);
        }
        // With the first picture of second 100 recorded at 7200, one recorded at 7600 lies 400
        // inside and lands on 100400. The clamp keeps a picture within its capture second when the
        // recorded times run past it or go back.
        const int64_t inside = std::clamp<int64_t>(int64_t{in.timeMs} - second->timeMs, 0, 999);
        out.clockMs = seconds * 1000 + inside;
        out.afterClockSet = clockWasSet;
    }
}

void ComparePlacement::PlaceContinuous(std::span<const size_t> segmentStarts) {
    for (size_t s = 0; s < segmentStarts.size(); ++s) {
        const size_t first = segmentStarts[s];
        const size_t end = s + 1 < segmentStarts.size() ? segmentStarts[s + 1] : pictures.size();
        const int64_t firstMs = pictures[first].timeMs;
        std::optional<int64_t> start;
        for (size_t i = first; i < end; ++i) {
            if (pictures[i].captureSeconds) {
                const int64_t earliest =
                    *pictures[i].captureSeconds * 1000 - (int64_t{pictures[i].timeMs} - firstMs);
                // Each packet sets a lower bound for the start of the run, and the largest one
                // satisfies them all. For recorded times 0, 300 and 600 with seconds 10, 11 and 11
                // the bounds are 10000, 10700 and 10400; from 10700 the packets lie at 10700,
                // 11000 and 11300.
                start = start ? std::max(*start, earliest) : earliest;
            }
        }
        for (size_t i = first; i < end; ++i) {
            if (pictures[i].captureSeconds) {
                // start is set here, because a run begins with a picture that has a capture
                // second.
                pictures[i].clockMs = *start + (int64_t{pictures[i].timeMs} - firstMs);
            }
        }
    }
}

// A picture without a possible capture time keeps its recorded distance to the nearest
// placed picture before it (or, before the first, after it).
void ComparePlacement::PlaceUncaptured() {
    const auto firstPlaced = std::find_if(pictures.begin(), pictures.end(),
                                          [](const Picture& p) { return p.captureSeconds; });
    // Without a single capture time there is nothing to measure from, so the placement becomes
    // empty. Order still runs afterwards and empties the index vectors to match.
    if (firstPlaced == pictures.end()) {
        pictures.clear();
        return;
    }
    for (auto it = pictures.begin(); it != firstPlaced; ++it) {
        // Counts back from the first placed picture: if that was recorded at 800 and lies at 5000,
        // one recorded at 300 lies at 4500.
        it->clockMs = firstPlaced->clockMs - (int64_t{firstPlaced->timeMs} - it->timeMs);
    }
    const Picture* previous = &*firstPlaced;
    for (auto it = firstPlaced; it != pictures.end(); ++it) {
        if (!it->captureSeconds) {
            it->clockMs = previous->clockMs + (int64_t{it->timeMs} - previous->timeMs);
            it->afterClockSet = previous->afterClockSet;
        }
        // Moves on to pictures placed just now as well, so a row of them is chained, each measured
        // from its direct neighbour in the file.
        previous = &*it;
    }
}

void ComparePlacement::Order() {
    byClock.resize(pictures.size());
    std::iota(byClock.begin(), byClock.end(), 0u);
    std::stable_sort(byClock.begin(), byClock.end(), [this](uint32_t a, uint32_t b) {
        return pictures[a].clockMs < pictures[b].clockMs;
    });
    rankOf.resize(pictures.size());
    for (size_t rank = 0; rank < byClock.size(); ++rank) {
        // The inverse of byClock: it turns a file index into a clock position without a search.
        rankOf[byClock[rank]] = static_cast<uint32_t>(rank);
    }
    if (byClock.empty()) {
        endMs = 0;
        return;
    }
    const uint32_t last = byClock.back();
    // The interval is taken to the neighbour in file order, by recorded time. It can be zero or
    // negative, which the clamp below raises to 1 ms; 40 stays 40, and 5000 is cut to 1000.
    const int64_t hold =
        last == 0 ? kLongestHoldMs : int64_t{pictures[last].timeMs} - pictures[last - 1].timeMs;
    endMs = pictures[last].clockMs + std::clamp(hold, kShortestHoldMs, kLongestHoldMs);
}

int64_t ComparePlacement::FirstMs() const {
    return byClock.empty() ? 0 : ClockOfRank(0);
}

std::optional<size_t> ComparePlacement::RankAtOrBefore(int64_t clockMs) const {
    // Relies on byClock being sorted by clockMs, as Order leaves it. The search finds the first
    // later picture, so among equal instants the last one is returned.
    const auto after = std::upper_bound(
        byClock.begin(), byClock.end(), clockMs,
        [this](int64_t t, uint32_t picture) { return t < pictures[picture].clockMs; });
    if (after == byClock.begin()) {
        return std::nullopt;
    }
    return static_cast<size_t>(after - byClock.begin()) - 1;
}

}  // namespace qv
