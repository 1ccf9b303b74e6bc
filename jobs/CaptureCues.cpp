// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/CaptureCues.h"

#include <algorithm>
#include <cstdio>

#include "container/CaptureTime.h"
#include "container/PictureTimeline.h"
#include "jobs/CompareClock.h"

namespace qv {

// Gives each placed picture of a recording its number and capture time, and formats them as text.
// Build must come first: it walks the packets and places what it found even when the walk failed,
// so the cues before the damage can be read although it returns false. Of and ClockSpan then only
// read that placement.
bool CaptureCues::Build(const std::string& path, const MsdHeader& header) {
    PictureTimeline timeline;
    const bool walked = timeline.Build(path, header);
    placement.Place(timeline.Pictures());
    return walked && !placement.Empty();
}

// The binary search relies on pictures in ascending packetIndex. The number is the position plus
// one, and a packet that is not a placed picture gives nullopt.
std::optional<CaptureCues::Cue> CaptureCues::Of(uint32_t packetIndex) const {
    const auto& pictures = placement.Pictures();
    const auto it = std::lower_bound(pictures.begin(), pictures.end(), packetIndex,
                                     [](const ComparePlacement::Picture& picture, uint32_t index) {
                                         return picture.packetIndex < index;
                                     });
    if (it == pictures.end() || it->packetIndex != packetIndex) {
        return std::nullopt;
    }
    return Cue{static_cast<uint64_t>(it - pictures.begin()) + 1, it->clockMs, it->timeMs,
               it->afterClockSet};
}

// Looks at every picture and keeps the least and greatest clock, since a clock that was set can
// run backwards in recorded time. Clocks 5000 and 5400 give 5000 to 6400.
std::optional<CaptureCues::Span> CaptureCues::ClockSpan(uint32_t startMs, uint32_t endMs) const {
    std::optional<Span> span;
    for (const ComparePlacement::Picture& picture : placement.Pictures()) {
        if (picture.timeMs < startMs || picture.timeMs > endMs) {
            continue;
        }
        if (!span) {
            span = Span{picture.clockMs, picture.clockMs};
        }
        span->fromMs = std::min(span->fromMs, picture.clockMs);
        span->toMs = std::max(span->toMs, picture.clockMs);
    }
    if (span) {
        span->toMs += 1000;
    }
    return span;
}

std::string CaptureCues::Text(const Cue& cue) {
    std::string text = InstantText(cue.clockMs) + "  #" + std::to_string(cue.number) + "  " +
                       std::to_string(cue.timeMs) + " ms";
    return cue.afterClockSet ? text + " (clock set)" : text;
}

// Nothing is converted: the recorder's clock is written as it stands, with the "Z" added.
std::string CaptureCues::Iso8601(int64_t clockMs) {
    std::string text = InstantText(clockMs);
    std::replace(text.begin(), text.end(), ' ', 'T');
    return text + "Z";
}

}  // namespace qv
