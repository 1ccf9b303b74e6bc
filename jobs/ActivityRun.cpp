// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/ActivityRun.h"

#include <memory>

#include "engine/ActivityEstimate.h"
#include "jobs/ParallelRun.h"

namespace qv {

// Runs the whole recording on `jobs` workers, measures each picture against the one its own worker
// showed before it, and copies the results into pictures, to which the estimate from the packet
// walk then adds capture times.
PictureRun::End MeasureActivity(const std::string& path, const SecurityCode& code, int jobs,
                                JobObserver& observer, std::vector<PictureActivity>& pictures,
                                std::string& reason) {
    ParallelRun run(path, code, jobs, observer);
    run.ComputeAcrossRanges();
    if (!run.Open(reason)) {
        return PictureRun::End::kNotStarted;
    }
    // One meter per worker: each keeps the picture its own run showed last.
    std::vector<std::unique_ptr<ActivityMeter>> meters;
    for (int i = 0; i < jobs; ++i) {
        meters.push_back(std::make_unique<ActivityMeter>());
    }
    const PictureRun::End end = run.Run(
        0, UINT32_MAX,
        [&](const PictureContext& context, const SourcePicture& picture, PictureResult& result) {
            ActivityMeter& meter = *meters[static_cast<size_t>(context.worker)];
            // A run that starts does not continue from the picture this worker measured last, so
            // the meter forgets that picture first.
            if (context.runStart) {
                meter.Restart();
            }
            meter.Measure(picture, result.activity);
            return true;
        },
        [&](const PictureResult& result) {
            PictureActivity& picture = pictures.emplace_back(result.activity);
            picture.packetIndex = result.packetIndex;
            picture.timeMs = result.timeMs;
            return true;
        });
    // Reached after every end of the run, so pictures measured before an early stop go through it
    // too.
    AttachCaptureTimes(pictures, EstimateActivity(path, run.Source().Header()));
    return end;
}

}  // namespace qv
