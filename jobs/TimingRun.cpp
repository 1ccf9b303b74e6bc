// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/TimingRun.h"

#include <algorithm>

#include "container/PictureTimeline.h"
#include "jobs/ParallelRun.h"
#include "util/Digest.h"

namespace qv {

// The planes as a source lays them out, rows one width apart.
std::string PictureDigest(const PictureView& picture) {
    // Each chroma plane holds a quarter of the luma bytes: 352 x 288 has 101376 and 25344. The
    // size goes in front because 288 x 352 has just as many bytes, and the hashes alone would not
    // tell the shapes apart.
    const size_t luma = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    return std::to_string(picture.width) + "x" + std::to_string(picture.height) + " " +
           Sha256Hex({picture.y, luma}) + Sha256Hex({picture.u, luma / 4}) +
           Sha256Hex({picture.v, luma / 4});
}

void AttachCaptureSeconds(const std::string& path, const MsdHeader& header,
                          std::vector<TimingSample>& samples) {
    PictureTimeline timeline;
    timeline.Build(path, header);  // a damaged tail keeps the pictures before it
    const auto& pictures = timeline.Pictures();
    for (TimingSample& sample : samples) {
        // The binary search relies on the pictures being in ascending order of packetIndex. It
        // gives the first picture not below the index, hence the test for equality after it; a
        // sample without a match keeps its captureSeconds as it was.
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

// Gathers the samples in the second callback, joins the capture times to them by packet index and
// then summarises. The summary is assigned only on success, so a caller's value survives a
// failure.
bool MeasureTiming(const RangeJob& range, double gapFactor, JobObserver& observer,
                   TimingSummary& summary, std::string& reason) {
    ParallelRun run(range.recording, range.code, range.jobs, observer);
    if (!run.Open(reason)) {
        return false;
    }
    std::vector<TimingSample> samples;
    const PictureRun::End end = run.Run(
        range.startMs, range.endMs,
        [](const PictureContext&, const SourcePicture& picture, PictureResult& result) {
            if (picture.shown) {
                result.text = PictureDigest(picture.planes);
            }
            return true;
        },
        [&](const PictureResult& result) {
            // A result that gives a reason for having no picture makes no sample, so it does not
            // enter the summary.
            if (result.noPicture == 0) {
                samples.push_back({result.packetIndex, static_cast<uint32_t>(result.timeMs),
                                   std::nullopt, result.text});
            }
            return true;
        });
    // Samples of a run cut short would be summarised as if they covered the whole range, so they
    // are dropped.
    if (end != PictureRun::End::kFinished) {
        reason = "the run stopped before the end of the range";
        return false;
    }
    // This has to come before the summary, since until here the samples carry no capture time.
    AttachCaptureSeconds(range.recording, run.Source().Header(), samples);
    summary = SummariseTiming(samples, gapFactor);
    return true;
}

}  // namespace qv
