// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jobs/CompareClock.h"

namespace qv {

// The recordings named for a compare, sorted: one to four with pictures become panes, at
// most one sound recording the sound track. problem says why they cannot be compared.
struct ComparedRecordings {
    std::vector<std::string> pictures;
    std::optional<std::string> sound;
    std::string problem;
};
ComparedRecordings SortCompared(const std::vector<std::string>& paths);

// The sound track of a compare: its packets placed on the shared clock as the panes'
// pictures are (one pane of a clock of its own), with its offset. Qt-free; each thread
// that asks for positions holds its own copy.
class CompareSoundTrack {
  public:
    // False with the reason when the recording is no sound recording or no sound packet
    // has a capture time.
    bool Open(const std::string& path, std::string& reason);

    const std::string& Path() const { return path; }
    const ComparePlacement& Placement() const { return clock.Placement(0); }
    void SetOffset(int64_t offsetMs) { clock.SetOffset(0, offsetMs); }
    int64_t Offset() const { return clock.Offset(0); }
    // Where the shared clock's instant falls in the sound; kPicture names the packet.
    CompareClock::View At(int64_t clockMs);
    // How far into its packet the instant of the last At is, for its kPicture view.
    int64_t IntoPacketMs(const CompareClock::View& view) const;

    // A packet of the sound to start a run with, on the shared clock: the sound output
    // starts once it holds a second packet, so what is heard lags the run by the recorded
    // time to the next packet (leadMs).
    struct Start {
        size_t packet = 0;  // index in Placement().Pictures()
        int64_t clockMs = 0;
        int64_t leadMs = 0;
    };
    // The first packet whose run can start at or after clockMs so that it is heard at its
    // own instant; nullopt when none is left.
    std::optional<Start> FirstStartAfter(int64_t clockMs) const;
    int64_t LeadOf(size_t packet) const;

  private:
    std::string path;
    CompareClock clock;
};

}  // namespace qv
