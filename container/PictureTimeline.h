// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "container/MsdHeader.h"
#include "container/PacketHeader.h"

namespace qv {

// The main video packets of a recording in file order with their recorded and capture
// times, from one walk over the packet headers: what going to a picture number or a
// capture time and the slider's tooltip need.
class PictureTimeline {
  public:
    struct Picture {
        uint32_t packetIndex = 0;
        uint32_t timeMs = 0;
        // Seconds since 1970; nullopt for an impossible date.
        std::optional<int64_t> captureSeconds;
    };

    // False when the recording cannot be read or a packet header is broken; the pictures
    // before the damage are kept. With kSectionAudio it lists the sound packets instead.
    bool Build(const std::string& path, const MsdHeader& header, uint8_t section = kSectionVideo);
    void Clear();

    const std::vector<Picture>& Pictures() const { return pictures; }
    // The last picture whose time is at most timeMs; nullopt when it is before the first.
    std::optional<size_t> LastAtOrBefore(uint32_t timeMs) const;
    // The first picture whose time is at least timeMs; nullopt when it is after the last.
    std::optional<size_t> FirstAtOrAfter(uint32_t timeMs) const;
    // The first picture, in file order, whose capture time reaches seconds.
    std::optional<size_t> FirstCapturedAt(int64_t seconds) const;
    // The capture time of the first picture that has a possible one.
    std::optional<int64_t> FirstCaptureSeconds() const;
    // Somewhere a picture was captured before the picture before it.
    bool ClockRunsBackwards() const { return clockRunsBackwards; }

  private:
    std::vector<Picture> pictures;
    bool clockRunsBackwards = false;
};

}  // namespace qv
