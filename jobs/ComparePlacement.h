// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "container/PictureTimeline.h"

namespace qv {

// One recording's pictures placed on the shared clock of a compare (milliseconds since
// 1970): the packet's capture second plus its position inside that second, taken from the
// recorded time since the first picture of the same second. Where the recorded times and
// the capture seconds drift apart by more than a second, the camera's clock was set: the
// capture second is trusted and the pictures from there on say so.
//
// A sound is continuous: its packets rarely start on a second, and placing the first of
// each second at the second's start would tear it. Its packets keep their recorded
// distances through each run between clock settings, the run as early as it can lie with
// no packet before its capture second.
class ComparePlacement {
  public:
    enum class Inside { kFromSecondsFirst, kContinuous };

    struct Picture {
        uint32_t packetIndex = 0;
        uint32_t timeMs = 0;
        int64_t clockMs = 0;
        // Seconds since 1970 as recorded; nullopt for an impossible date (placed by its
        // recorded time next to the pictures around it).
        std::optional<int64_t> captureSeconds;
        // The camera's clock was set between the first picture and this one.
        bool afterClockSet = false;
    };

    void Place(const std::vector<PictureTimeline::Picture>& pictures,
               Inside inside = Inside::kFromSecondsFirst);

    // In file order; the index is the picture number from #1 minus one.
    const std::vector<Picture>& Pictures() const { return pictures; }
    // Indices of Pictures() in clock order; pictures at the same instant keep file order.
    std::span<const uint32_t> ByClock() const { return byClock; }
    bool Empty() const { return byClock.empty(); }
    // The first picture's instant, and the instant the last one stops showing.
    int64_t FirstMs() const;
    int64_t EndMs() const { return endMs; }
    bool ClockWasSet() const { return clockWasSet; }

    // Position in ByClock() of the last picture at or before clockMs (nullopt before the
    // first; the last one also after the end).
    std::optional<size_t> RankAtOrBefore(int64_t clockMs) const;
    // Position in ByClock() of a picture of Pictures().
    size_t RankOf(size_t picture) const { return rankOf[picture]; }
    int64_t ClockOfRank(size_t rank) const { return pictures[byClock[rank]].clockMs; }

  private:
    // The first picture of every run of agreeing recorded times and capture seconds.
    void PlaceCaptured(const std::vector<PictureTimeline::Picture>& source,
                       std::vector<size_t>& segmentStarts);
    void PlaceContinuous(std::span<const size_t> segmentStarts);
    void PlaceUncaptured();
    void Order();

    std::vector<Picture> pictures;
    std::vector<uint32_t> byClock;
    std::vector<uint32_t> rankOf;
    int64_t endMs = 0;
    bool clockWasSet = false;
};

}  // namespace qv
