// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qv {

// One shown picture as the timing of a recording sees it: when it was recorded, the
// capture clock it carries and a digest of its planes.
struct TimingSample {
    uint32_t packetIndex = 0;
    uint32_t timeMs = 0;
    std::optional<int64_t> captureSeconds;  // nullopt for an impossible date
    std::string digest;
};

// A picture of the summary, numbered from 1 among the shown pictures.
struct TimingPoint {
    uint64_t picture = 0;
    uint32_t packetIndex = 0;
    uint32_t timeMs = 0;
};

// Consecutive intervals that stay within kStretchToleranceMs of the stretch's first.
struct IntervalStretch {
    TimingPoint first;
    TimingPoint last;
    uint32_t intervalMs = 0;  // the median of the stretch
    uint64_t intervals = 0;
};

struct TimingGap {
    TimingPoint before;
    TimingPoint after;
    uint32_t intervalMs = 0;
};

// The capture clock between two pictures moved otherwise than the recorded time did.
struct ClockJump {
    TimingPoint before;
    TimingPoint after;
    std::optional<int64_t> captureBefore;
    std::optional<int64_t> captureAfter;
    bool backwards = false;
};

struct TimingSummary {
    uint64_t pictures = 0;
    uint32_t minIntervalMs = 0;
    uint32_t medianIntervalMs = 0;
    uint32_t maxIntervalMs = 0;
    std::vector<IntervalStretch> stretches;
    std::vector<TimingPoint> repeats;  // each shows exactly the picture before it
    double gapFactor = 3.0;
    std::vector<TimingGap> gaps;  // intervals over gapFactor x the median
    std::vector<ClockJump> clockJumps;
    // Pictures per capture second, over the whole seconds (not the first and last).
    uint64_t captureSeconds = 0;
    uint64_t minPerSecond = 0;
    uint64_t medianPerSecond = 0;
    uint64_t maxPerSecond = 0;
    // Listed entries are capped; these count them all.
    uint64_t stretchCount = 0;
    uint64_t repeatCount = 0;
    uint64_t gapCount = 0;
    uint64_t jumpCount = 0;
};

// An interval this close to a stretch's first belongs to the stretch (recorders round).
constexpr uint32_t kStretchToleranceMs = 2;
// Each list of the summary names at most this many.
constexpr size_t kListedTimingEntries = 200;

// The samples in the order the run showed them.
TimingSummary SummariseTiming(std::span<const TimingSample> samples, double gapFactor = 3.0);

// "timing ..." lines for the reports, and the same as one JSON object.
std::string TimingText(const TimingSummary& summary);
nlohmann::json TimingJson(const TimingSummary& summary);

}  // namespace qv
