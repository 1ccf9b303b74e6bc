// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/PictureRun.h"

#include <optional>

#include "container/MsdHeader.h"
#include "jobs/PlayerCheck.h"
#include "jobs/RecordingFiles.h"
#include "util/File.h"

namespace qv {

// Drives a picture source from a start time and hands each presented picture to a callback on the
// calling thread. Run and RunQuietly both go through Drive, which seeks, loops and turns the way
// the loop ended into an End; Run adds the counting and the spoken report. Open has to succeed
// first, since Drive uses the source without testing it.
PictureRun::PictureRun(std::string path, const SecurityCode& code, JobObserver& observer)
    : path(std::move(path)), code(code), observer(observer) {}

bool PictureRun::Open(std::string& reason) {
    {
        // Scoped so that this File is gone before the picture source opens the same path.
        File file;
        MsdHeader header;
        if (!ReadRecordingHeader(path, file, header, reason)) {
            return false;
        }
        if (header.IsAudio()) {
            reason = path + ": not a video recording";
            return false;
        }
    }
    PictureSource::OpenFailure why;
    source = PictureSource::Open(path, code, why);
    if (!source) {
        reason = NotOpenedReason(path);
        return false;
    }
    return true;
}

PictureRun::End PictureRun::Run(uint32_t startMs, uint32_t endMs, const Visitor& visit) {
    const End end = Drive(
        startMs, endMs,
        [&](uint32_t packetIndex, const SourcePicture& picture) {
            // A plain visitor has no way to say kDone, so its false always ends the run as
            // kVisitorStopped.
            return visit(packetIndex, picture) ? Next::kContinue : Next::kStop;
        },
        true);
    ReportEnd(end, startMs);
    return end;
}

PictureRun::End PictureRun::RunQuietly(uint32_t startMs, const QuietVisitor& visit) {
    return Drive(startMs, UINT32_MAX, visit, false);
}

void PictureRun::ReportEnd(End end, uint32_t startMs) const {
    switch (end) {
        case End::kNotStarted:
            observer.Say(NoRunReason(path, startMs));
            break;
        case End::kFailed:
            observer.Say(path + ": the run stopped before the end of the recording");
            break;
        case End::kFinished:
        case End::kVisitorStopped:
        case End::kCancelled:
            break;
    }
}

PictureRun::End PictureRun::Drive(uint32_t startMs, uint32_t endMs, const QuietVisitor& visit,
                                  bool count) {
    if (!source->SeekTo(startMs)) {
        return End::kNotStarted;
    }
    // Held outside the loop so that the count lasts until Drive returns, by whichever way; a quiet
    // run leaves it empty.
    std::optional<CountScope> counting;
    if (count) {
        counting.emplace(observer, "pictures", source->Header().videoPacketCount);
    }
    uint64_t presented = 0;
    SourcePicture picture;
    for (;;) {
        if (observer.Cancelled()) {
            return End::kCancelled;
        }
        switch (source->Next(picture)) {
            case PictureSource::Step::kPicture:
                break;
            case PictureSource::Step::kEnd:
                return End::kFinished;
            case PictureSource::Step::kFailed:
                return End::kFailed;
        }
        // The limit is inclusive: with endMs 5000 a picture at 5000 is visited, and one at 5001
        // ends the run unvisited and uncounted.
        if (picture.timeMs > endMs) {
            return End::kFinished;
        }
        const Next next = visit(static_cast<uint32_t>(picture.facts.packetIndex), picture);
        // Counted before the answer is looked at, so the picture on which the visitor stops counts
        // too.
        if (counting) {
            counting->Count(++presented);
        }
        if (next != Next::kContinue) {
            return next == Next::kStop ? End::kVisitorStopped : End::kFinished;
        }
    }
}

}  // namespace qv
