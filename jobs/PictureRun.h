// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/PictureSource.h"
#include "jobs/JobObserver.h"
#include "video/SecurityCode.h"

namespace qv {

// A run of a video recording at full speed, as `frames` and `export` make it: a loop over
// the pictures of a picture source from a start time, on the caller's thread. Every
// picture the run presents is handed over.
class PictureRun {
  public:
    // Called per presented picture; false stops the run.
    using Visitor = std::function<bool(uint32_t packetIndex, const SourcePicture& picture)>;

    enum class End { kFinished, kVisitorStopped, kNotStarted, kFailed, kCancelled };

    // What a visitor of RunQuietly says after a picture: go on, stop the run as a failure
    // of its own (kVisitorStopped), or stop it because it has what it wanted (kFinished).
    enum class Next { kContinue, kStop, kDone };
    using QuietVisitor = std::function<Next(uint32_t packetIndex, const SourcePicture& picture)>;

    // The observer counts the pictures of Run, hears its failures and may cancel a run.
    PictureRun(std::string path, const SecurityCode& code, JobObserver& observer);

    // Refuses an audio recording; false with the reason.
    bool Open(std::string& reason);
    const PictureSource& Source() const { return *source; }

    // Runs from startMs until the end of the recording, or until a picture later than
    // endMs (which is not handed over), counting the pictures. kNotStarted and kFailed
    // have been said to the observer.
    End Run(uint32_t startMs, uint32_t endMs, const Visitor& visit);

    // Runs from startMs to the end of the recording or until the visitor is done, with
    // neither counts nor a report; the caller reports with ReportEnd.
    End RunQuietly(uint32_t startMs, const QuietVisitor& visit);
    // Says kNotStarted and kFailed to the observer as Run does.
    void ReportEnd(End end, uint32_t startMs) const;

  private:
    End Drive(uint32_t startMs, uint32_t endMs, const QuietVisitor& visit, bool count);

    std::string path;
    SecurityCode code;
    JobObserver& observer;
    std::unique_ptr<PictureSource> source;
};

}  // namespace qv
