// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/TimingRun.h"

#include <algorithm>

#include "container/PictureTimeline.h"
#include "jobs/ParallelRun.h"
#include "util/Digest.h"

namespace qv {

std::string PictureDigest(const FrameSlot& slot) {
    const size_t luma = static_cast<size_t>(slot.width) * static_cast<size_t>(slot.height);
    return std::to_string(slot.width) + "x" + std::to_string(slot.height) + " " +
           Sha256Hex({slot.y.get(), luma}) + Sha256Hex({slot.u.get(), luma / 4}) +
           Sha256Hex({slot.v.get(), luma / 4});
}

void AttachCaptureSeconds(const std::string& path, const MsdHeader& header,
                          std::vector<TimingSample>& samples) {
    PictureTimeline timeline;
    timeline.Build(path, header);  // a damaged tail keeps the pictures before it
    const auto& pictures = timeline.Pictures();
    for (TimingSample& sample : samples) {
        const auto found =
            std::lower_bound(pictures.begin(), pictures.end(), sample.packetIndex,
                             [](const PictureTimeline::Picture& picture, uint32_t index) {
                                 return picture.packetIndex < index;
                             });
        if (found != pictures.end() && found->packetIndex == sample.packetIndex) {
            sample.captureSeconds = found->captureSeconds;
        }
    }
}

bool MeasureTiming(const RangeJob& range, double gapFactor, JobObserver& observer,
                   TimingSummary& summary, std::string& reason) {
    ParallelRun run(range.recording, range.code, range.jobs, observer);
    if (!run.Open(reason)) {
        return false;
    }
    std::vector<TimingSample> samples;
    const PictureRun::End end = run.Run(
        range.startMs, range.endMs,
        [](const PictureContext&, const FrameSlot& slot, PictureResult& result) {
            if (slot.noPicture == 0) {
                result.text = PictureDigest(slot);
            }
            return true;
        },
        [&](const PictureResult& result) {
            if (result.noPicture == 0) {
                samples.push_back({result.packetIndex, static_cast<uint32_t>(result.timeMs),
                                   std::nullopt, result.text});
            }
            return true;
        });
    if (end != PictureRun::End::kFinished) {
        reason = "the run stopped before the end of the range";
        return false;
    }
    AttachCaptureSeconds(range.recording, run.OpenedPlayer().Header(), samples);
    summary = SummariseTiming(samples, gapFactor);
    return true;
}

}  // namespace qv
