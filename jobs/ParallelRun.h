// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Activity.h"
#include "engine/PictureSource.h"
#include "jobs/JobObserver.h"
#include "jobs/PictureRun.h"
#include "video/SecurityCode.h"

namespace qv {

// What a command keeps of one presented picture until it is its turn.
struct PictureResult {
    uint32_t packetIndex = 0;
    int32_t timeMs = 0;
    int32_t noPicture = 0;
    // Number of the picture in the run, from 0, as the plan of the ranges counts it.
    uint64_t ordinal = 0;
    PictureOutcome outcome = PictureOutcome::kShown;
    std::string text;
    // y4m: the picture was cut or filled to the frame size; no picture, and the frame to
    // repeat lies before what this worker ran.
    bool fitted = false;
    bool repeatsEarlierFrame = false;
    // activity: how the picture changed from the one shown before it.
    PictureActivity activity;
    // media: the shown picture as framed on the worker; empty without a picture.
    std::vector<uint8_t> frame;
};

// Where Compute is called: the worker (0 to workers - 1), and whether this is the first
// picture of a run of that worker, so that nothing before it is its own.
struct PictureContext {
    int worker = 0;
    bool runStart = false;
};

// A full-speed run of a video recording (as PictureRun makes it) on several worker
// threads, each with a picture source of its own. The recording is split into ranges at start
// points; each worker runs ranges and hands every presented picture to Compute, and the
// results are given to Emit in the order of the recording, exactly as one run would
// present them.
//
// A range is only kept when the decoder of the worker that ran the range into it arrives
// at the range's first picture in the same state (PictureSource::DecodingStateDigest) as the
// range's own worker; otherwise that worker runs on through it, so damaged or unusual
// recordings give what one run gives, only more slowly.
class ParallelRun {
  public:
    // Runs on a worker's thread with result's packetIndex, timeMs, noPicture, outcome and
    // ordinal filled in. False stops the run as a failure of the command's own
    // (kVisitorStopped).
    using Compute = std::function<bool(const PictureContext& context, const SourcePicture& picture,
                                       PictureResult& result)>;
    // Runs on the calling thread, in order; false stops as Compute's false does.
    using Emit = std::function<bool(const PictureResult& result)>;

    // workers 1 is one run on one source, as PictureRun. rangePictures is the least number
    // of video packets of a range (0: chosen from the recording and the workers). The
    // observer counts the pictures given to Emit, hears failures and may cancel the run.
    ParallelRun(std::string path, const SecurityCode& code, int workers, JobObserver& observer,
                uint32_t rangePictures = 0);
    ~ParallelRun();

    // As PictureRun::Open, for the first worker's source.
    bool Open(std::string& reason);
    const PictureSource& Source() const { return first->Source(); }

    // For a Compute that depends on the pictures before (it keeps state per worker): at a
    // hand-over the worker that ran into a range computes the range's first picture too,
    // and that result is the one emitted, so every result is what one run gives.
    void ComputeAcrossRanges() { acrossRanges = true; }

    // As PictureRun::Run: from startMs until the end, or until a packet later than endMs.
    PictureRun::End Run(uint32_t startMs, uint32_t endMs, const Compute& compute, const Emit& emit);

  private:
    struct Shared;
    class Worker;

    std::string path;
    SecurityCode code;
    int workers;
    JobObserver& observer;
    uint32_t rangePictures;
    bool acrossRanges = false;
    std::unique_ptr<PictureRun> first;
};

}  // namespace qv
