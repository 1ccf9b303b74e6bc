// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/RangeTally.h"

#include <string>

#include "jobs/TimingRun.h"
#include "jobs/VerifyReport.h"

namespace qv {
namespace {

// The report lists this many problems and counts the rest.
constexpr size_t kListedProblems = 200;

}  // namespace

// Lines past the limit are dropped here. For pictures, presented minus good still gives the full
// number not shown.
void AddRangeProblem(RangeVerdict& verdict, uint32_t packetIndex, uint32_t timeMs,
                     const std::string& text) {
    if (verdict.problems.size() < kListedProblems) {
        verdict.problems.push_back("packet " + std::to_string(packetIndex) + " (" +
                                   std::to_string(timeMs) + " ms): " + text);
    }
}

// Leaves the digest in result.text, where Add picks it up later. A picture not shown gets no
// digest.
void RangeTally::Describe(const SourcePicture& picture, PictureResult& result) {
    if (picture.shown) {
        result.text = PictureDigest(picture.planes);
    }
}

void RangeTally::Add(const PictureResult& result) {
    const uint32_t timeMs = static_cast<uint32_t>(result.timeMs);
    if (result.noPicture == 0) {
        // The capture time stays empty until TakeTiming attaches it.
        samples.push_back({result.packetIndex, timeMs, std::nullopt, result.text});
    }
    // Of 10 results with 2 not shown, presented ends at 10 and good at 8, with two problem lines
    // while there is room.
    ++verdict.presented;
    if (result.noPicture == 0) {
        ++verdict.good;
    } else {
        AddRangeProblem(verdict, result.packetIndex, timeMs,
                        std::string("picture not shown: ") + DescribeOutcome(result.outcome));
    }
}

void RangeTally::End(PictureRun::End end, uint32_t startMs) {
    if (end == PictureRun::End::kNotStarted) {
        // kFinished leaves incomplete untouched, so an empty text stands for a run that reached
        // its end.
        verdict.incomplete = "the player cannot start a run at " + std::to_string(startMs) + " ms";
    } else if (end != PictureRun::End::kFinished) {
        verdict.incomplete = "the run stopped before the end of the range";
    }
}

TimingSummary RangeTally::TakeTiming(const std::string& path, const MsdHeader& header) {
    // Capture times must be attached before the summary reads the samples. Clearing them
    // afterwards means a second call would summarise nothing.
    AttachCaptureSeconds(path, header, samples);
    const TimingSummary timing = SummariseTiming(samples);
    samples.clear();
    return timing;
}

}  // namespace qv
