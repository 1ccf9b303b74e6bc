// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/HeadlessHost.h"
#include "engine/Player.h"
#include "jobs/JobObserver.h"
#include "presentation/FrameRing.h"
#include "video/SecurityCode.h"

namespace qv {

// A run of a video recording at full speed (rate 0.0) on a freshly opened player, as
// `frames` and `export` make it: every video packet the run presents is handed over with
// its published slot.
class PictureRun {
  public:
    // Called on the playback thread per presented video packet; false stops the run.
    using Visitor = std::function<bool(uint32_t packetIndex, const FrameSlot& slot)>;

    enum class End { kFinished, kVisitorStopped, kNotStarted, kFailed, kCancelled };

    // What a visitor of RunQuietly says after a packet: go on, stop the run as a failure
    // of its own (kVisitorStopped), or stop it because it has what it wanted (kFinished).
    enum class Next { kContinue, kStop, kDone };
    using QuietVisitor = std::function<Next(uint32_t packetIndex, const FrameSlot& slot)>;

    // The observer counts the pictures of Run, hears its failures and may cancel a run.
    PictureRun(std::string path, const SecurityCode& code, JobObserver& observer);

    // Refuses an audio recording before a Player would open the sound device; false with
    // the reason.
    bool Open(std::string& reason);
    const Player& OpenedPlayer() const { return *player; }

    // Runs from startMs until the end of the recording, or until a packet later than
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
    std::unique_ptr<HeadlessHost> host;
    std::unique_ptr<Player> player;
};

}  // namespace qv
