// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/PictureSource.h"
#include "engine/RangeReport.h"
#include "engine/TimingSummary.h"
#include "jobs/ParallelRun.h"

namespace qv {

// What a run over a range of pictures finds for the range's report, gathered as the run
// goes: the pictures presented and shown, a problem line per picture not shown (as verify
// words it), and the shown pictures' digests for the timing. Verify fills it with a run
// of its own; an export with its own run, so that the range is decoded once.
class RangeTally {
  public:
    // On the worker, in a Compute: what Add needs of the picture beyond its result.
    static void Describe(const SourcePicture& picture, PictureResult& result);
    // On the emitting thread, for each result in order.
    void Add(const PictureResult& result);
    // How the run ended (from startMs).
    void End(PictureRun::End end, uint32_t startMs);
    // The timing of the shown pictures of the recording at path (whose header is given),
    // their capture times attached; the samples go with it.
    TimingSummary TakeTiming(const std::string& path, const MsdHeader& header);
    // Back to nothing, for a run made again.
    void Clear() { *this = RangeTally(); }

    RangeVerdict verdict;
    // The shown pictures; capture times not yet attached.
    std::vector<TimingSample> samples;
};

// Adds a problem line "packet N (T ms): text" to the verdict while it lists fewer than
// its limit.
void AddRangeProblem(RangeVerdict& verdict, uint32_t packetIndex, uint32_t timeMs,
                     const std::string& text);

}  // namespace qv
