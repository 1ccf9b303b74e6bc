// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "container/MsdHeader.h"
#include "jobs/ComparePlacement.h"

namespace qv {

// The capture time of every picture of a recording as the compare view places it on its
// clock (the capture second and the place inside it from the recorded times), with its
// number from #1: what an exported film says of each picture it shows.
class CaptureCues {
  public:
    struct Cue {
        uint64_t number = 0;  // from #1 in file order
        int64_t clockMs = 0;  // ms since 1970, on the recorder's clock
        uint32_t timeMs = 0;
        bool afterClockSet = false;
    };

    // False when the recording's packets cannot be walked or no picture has a capture
    // time; the cues of the pictures before any damage are kept.
    bool Build(const std::string& path, const MsdHeader& header);
    std::optional<Cue> Of(uint32_t packetIndex) const;
    // The capture clock from the earliest picture of [startMs, endMs] in recorded time
    // to a second after the latest; nullopt when the range holds none.
    struct Span {
        int64_t fromMs = 0;
        int64_t toMs = 0;
    };
    std::optional<Span> ClockSpan(uint32_t startMs, uint32_t endMs) const;

    // "2007-05-01 14:32:05.400  #3  200 ms", and "(clock set)" after a setting of the
    // recorder's clock.
    static std::string Text(const Cue& cue);
    // "2007-05-01T14:32:05.400Z", as containers keep their creation time.
    static std::string Iso8601(int64_t clockMs);

  private:
    ComparePlacement placement;
};

}  // namespace qv
