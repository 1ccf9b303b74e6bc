// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/TimingSummary.h"

#include <algorithm>
#include <cmath>

#include "container/CaptureTime.h"

namespace qv {
namespace {

// Measures how evenly a run of shown pictures was timed, and writes the result as text or JSON.
// SummariseTiming goes through the samples in order, derives the intervals between neighbours, and
// from them finds stretches of steady timing, gaps, repeated pictures, capture clock jumps and the
// number of pictures per capture second. Its summary is all that the two writers read, so both
// report the same figures. The lists in it are capped while their counts are not, which is why
// each list travels with a count.
template <typename Number>
Number Median(std::vector<Number> values) {
    if (values.empty()) {
        return 0;
    }
    // With an even number of values this is the upper of the two middle ones: 10, 20, 30, 40 gives
    // 30. The vector is a copy, so the partial sort leaves the caller's order alone.
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Pictures are numbered from 1 in reports, while index counts from 0.
TimingPoint PointOf(std::span<const TimingSample> samples, size_t index) {
    return {index + 1, samples[index].packetIndex, samples[index].timeMs};
}

template <typename Entry>
void Note(std::vector<Entry>& list, uint64_t& count, const Entry& entry) {
    // A full list takes no more entries, but the count goes on, so the writers can tell how many
    // were left out.
    if (list.size() < kListedTimingEntries) {
        list.push_back(entry);
    }
    ++count;
}

// The capture clock may move by the recorded time give or take a second (it counts whole
// seconds); anything else is a jump.
bool ClockJumped(const TimingSample& before, const TimingSample& after) {
    // Two samples without a capture time agree with each other; a capture time on only one side is
    // a jump.
    if (!before.captureSeconds || !after.captureSeconds) {
        return before.captureSeconds.has_value() != after.captureSeconds.has_value();
    }
    // Converting to double first lets the difference go negative where unsigned arithmetic would
    // wrap.
    const double recorded = (static_cast<double>(after.timeMs) - before.timeMs) / 1000.0;
    const auto moved = static_cast<double>(*after.captureSeconds - *before.captureSeconds);
    // For 2.5 s recorded, a clock that moved 3 s passes and one that moved 4 s is a jump. The
    // separate test for a negative move catches a clock going back one second while the recorded
    // time stands still, which is within the tolerance.
    return moved < 0 || std::fabs(moved - recorded) > 1.0;
}

void SummarisePerSecond(std::span<const TimingSample> samples, TimingSummary& summary) {
    std::vector<uint64_t> runs;  // pictures of each run of one capture second
    std::optional<int64_t> current;
    for (const TimingSample& sample : samples) {
        // A run ends whenever the capture second changes, so a second that comes back later starts
        // a new run. Neighbouring samples without a capture time form one run together.
        if (runs.empty() || sample.captureSeconds != current) {
            runs.push_back(0);
            current = sample.captureSeconds;
        }
        ++runs.back();
    }
    // The first and last runs may be cut off by the start and end of the samples, so they are
    // dropped. Runs of 3, 25, 24 and 7 pictures leave 25 and 24; with two runs or fewer nothing
    // whole remains.
    if (runs.size() <= 2) {
        return;
    }
    const std::vector<uint64_t> whole(runs.begin() + 1, runs.end() - 1);
    summary.captureSeconds = whole.size();
    summary.minPerSecond = *std::min_element(whole.begin(), whole.end());
    summary.maxPerSecond = *std::max_element(whole.begin(), whole.end());
    summary.medianPerSecond = Median(whole);
}

std::string PointText(const TimingPoint& point) {
    return "#" + std::to_string(point.picture) + " (" + std::to_string(point.timeMs) + " ms)";
}

std::string CaptureText(const std::optional<int64_t>& seconds) {
    return seconds ? CaptureDisplayText(StampOfSeconds(*seconds)) : "impossible date";
}

nlohmann::json PointJson(const TimingPoint& point) {
    return {
        {"picture", point.picture}, {"packet", point.packetIndex}, {"recordedMs", point.timeMs}};
}

nlohmann::json CaptureJson(const std::optional<int64_t>& seconds) {
    // ISO 8601 without a zone (the recorder's clock).
    if (!seconds) {
        return nullptr;
    }
    std::string text = CaptureDisplayText(StampOfSeconds(*seconds));
    // Replaces the character between date and time, which relies on the display text starting with
    // a date of ten characters.
    text[10] = 'T';  // "2026-01-01T00:00:00"
    return text;
}

}  // namespace

TimingSummary SummariseTiming(std::span<const TimingSample> samples, double gapFactor) {
    TimingSummary summary;
    summary.pictures = samples.size();
    summary.gapFactor = gapFactor;
    std::vector<uint32_t> intervals;
    // Interval i - 1 lies between samples i - 1 and i; the loops below depend on this offset.
    // Fewer than two samples give no intervals.
    for (size_t i = 1; i < samples.size(); ++i) {
        // A run presents pictures in recorded order; a time before the last counts as 0.
        intervals.push_back(samples[i].timeMs >= samples[i - 1].timeMs
                                ? samples[i].timeMs - samples[i - 1].timeMs
                                : 0);
    }
    if (!intervals.empty()) {
        summary.minIntervalMs = *std::min_element(intervals.begin(), intervals.end());
        summary.maxIntervalMs = *std::max_element(intervals.begin(), intervals.end());
        summary.medianIntervalMs = Median(intervals);
    }
    size_t stretchStart = 0;  // index of the stretch's first interval
    // Runs one step past the last interval so that the final stretch is closed too; the test for
    // the end comes first and keeps that step from reading beyond the vector.
    for (size_t i = 0; i <= intervals.size() && !intervals.empty(); ++i) {
        // Each interval is compared with the first of its stretch, not with the one before it, so
        // a slow drift also ends a stretch. The tolerance is added on either side rather than
        // subtracted, as unsigned values would wrap below 0.
        const bool ends = i == intervals.size() ||
                          (intervals[i] > intervals[stretchStart] + kStretchToleranceMs ||
                           intervals[i] + kStretchToleranceMs < intervals[stretchStart]);
        if (ends) {
            const std::vector<uint32_t> own(
                intervals.begin() + static_cast<std::ptrdiff_t>(stretchStart),
                intervals.begin() + static_cast<std::ptrdiff_t>(i));
            // A stretch of intervals 0 and 1 runs from sample 0 to sample 2, and sample 2 is also
            // where the next stretch begins.
            Note(summary.stretches, summary.stretchCount,
                 {PointOf(samples, stretchStart), PointOf(samples, i), Median(own), own.size()});
            stretchStart = i;
        }
    }
    // With a factor of 3 and a median of 40 ms, an interval of 120 ms is not yet a gap and one of
    // 121 ms is.
    const double gapOver = gapFactor * summary.medianIntervalMs;
    for (size_t i = 1; i < samples.size(); ++i) {
        // Samples without a digest cannot be compared and do not count as repeats.
        if (!samples[i].digest.empty() && samples[i].digest == samples[i - 1].digest) {
            Note(summary.repeats, summary.repeatCount, PointOf(samples, i));
        }
        // With a median of 0 every longer interval would be a gap, so none is reported.
        if (summary.medianIntervalMs > 0 && intervals[i - 1] > gapOver) {
            Note(summary.gaps, summary.gapCount,
                 {PointOf(samples, i - 1), PointOf(samples, i), intervals[i - 1]});
        }
        if (ClockJumped(samples[i - 1], samples[i])) {
            // The direction is known only when both capture times are; otherwise the jump is
            // listed as not backwards.
            const bool backwards = samples[i - 1].captureSeconds && samples[i].captureSeconds &&
                                   *samples[i].captureSeconds < *samples[i - 1].captureSeconds;
            Note(summary.clockJumps, summary.jumpCount,
                 {PointOf(samples, i - 1), PointOf(samples, i), samples[i - 1].captureSeconds,
                  samples[i].captureSeconds, backwards});
        }
    }
    SummarisePerSecond(samples, summary);
    return summary;
}

std::string TimingText(const TimingSummary& summary) {
    std::string text = "timing: " + std::to_string(summary.pictures) + " pictures shown";
    // A single picture has no interval, so the text ends here, without the totals line.
    if (summary.pictures < 2) {
        return text + "\n";
    }
    text += ", intervals min " + std::to_string(summary.minIntervalMs) + " ms, median " +
            std::to_string(summary.medianIntervalMs) + " ms, max " +
            std::to_string(summary.maxIntervalMs) + " ms\n";
    for (const IntervalStretch& stretch : summary.stretches) {
        text += "timing stretch: " + PointText(stretch.first) + " to " + PointText(stretch.last) +
                ": " + std::to_string(stretch.intervalMs) + " ms, " +
                std::to_string(stretch.intervals) + " intervals\n";
    }
    for (const TimingPoint& repeat : summary.repeats) {
        text += "timing repeat: " + PointText(repeat) + " shows the picture before it again\n";
    }
    char factor[32];
    // Prints a factor of 3 as "3", where std::to_string would give "3.000000".
    std::snprintf(factor, sizeof factor, "%g", summary.gapFactor);
    for (const TimingGap& gap : summary.gaps) {
        text += "timing gap: " + PointText(gap.before) + " to " + PointText(gap.after) + ": " +
                std::to_string(gap.intervalMs) + " ms (over " + factor + " x the median)\n";
    }
    for (const ClockJump& jump : summary.clockJumps) {
        text += "timing clock: " + PointText(jump.before) + " " + CaptureText(jump.captureBefore) +
                " to " + PointText(jump.after) + " " + CaptureText(jump.captureAfter) +
                (jump.backwards ? ": runs backwards\n" : ": jumps\n");
    }
    const auto more = [&](const char* what, uint64_t count, size_t listed) {
        // The test also keeps the unsigned subtraction from wrapping. With 120 counted and 100
        // listed, the line says 20 more.
        if (count > listed) {
            text += "timing " + std::string(what) + ": " + std::to_string(count - listed) +
                    " more not listed\n";
        }
    };
    more("stretch", summary.stretchCount, summary.stretches.size());
    more("repeat", summary.repeatCount, summary.repeats.size());
    more("gap", summary.gapCount, summary.gaps.size());
    more("clock", summary.jumpCount, summary.clockJumps.size());
    // The totals use the full counts, not the lengths of the capped lists.
    text += "timing totals: " + std::to_string(summary.repeatCount) + " repeated, " +
            std::to_string(summary.gapCount) + " gaps, " + std::to_string(summary.jumpCount) +
            " clock jumps\n";
    if (summary.captureSeconds > 0) {
        text += "timing per capture second: min " + std::to_string(summary.minPerSecond) +
                ", median " + std::to_string(summary.medianPerSecond) + ", max " +
                std::to_string(summary.maxPerSecond) + " pictures over " +
                std::to_string(summary.captureSeconds) + " whole seconds\n";
    }
    return text;
}

nlohmann::json TimingJson(const TimingSummary& summary) {
    // Starting from an explicit array makes an empty list come out as [] instead of null.
    nlohmann::json stretches = nlohmann::json::array();
    for (const IntervalStretch& stretch : summary.stretches) {
        stretches.push_back({{"first", PointJson(stretch.first)},
                             {"last", PointJson(stretch.last)},
                             {"intervalMs", stretch.intervalMs},
                             {"intervalCount", stretch.intervals}});
    }
    nlohmann::json repeats = nlohmann::json::array();
    for (const TimingPoint& repeat : summary.repeats) {
        repeats.push_back(PointJson(repeat));
    }
    nlohmann::json gaps = nlohmann::json::array();
    for (const TimingGap& gap : summary.gaps) {
        gaps.push_back({{"before", PointJson(gap.before)},
                        {"after", PointJson(gap.after)},
                        {"intervalMs", gap.intervalMs}});
    }
    nlohmann::json jumps = nlohmann::json::array();
    for (const ClockJump& jump : summary.clockJumps) {
        jumps.push_back({{"before", PointJson(jump.before)},
                         {"after", PointJson(jump.after)},
                         {"captureTimeBefore", CaptureJson(jump.captureBefore)},
                         {"captureTimeAfter", CaptureJson(jump.captureAfter)},
                         {"backwards", jump.backwards}});
    }
    // Every key is written whatever the number of pictures, so a reader of the JSON need not test
    // for missing ones.
    return {{"pictureCount", summary.pictures},
            {"intervalMs",
             {{"min", summary.minIntervalMs},
              {"median", summary.medianIntervalMs},
              {"max", summary.maxIntervalMs}}},
            {"stretches", stretches},
            {"stretchCount", summary.stretchCount},
            {"repeats", repeats},
            {"repeatCount", summary.repeatCount},
            {"gapFactor", summary.gapFactor},
            {"gaps", gaps},
            {"gapCount", summary.gapCount},
            {"clockJumps", jumps},
            {"clockJumpCount", summary.jumpCount},
            {"perCaptureSecond",
             {{"secondCount", summary.captureSeconds},
              {"min", summary.minPerSecond},
              {"median", summary.medianPerSecond},
              {"max", summary.maxPerSecond}}}};
}

}  // namespace qv
