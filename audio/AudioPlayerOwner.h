// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "platform/EngineEvents.h"
#include "platform/Event.h"

namespace qv {

struct AudioSlotPair;

// What the AudioPlayer needs of the Player that owns it. Everything here must stay valid
// for the AudioPlayer's whole life; the audio thread calls it.
class AudioPlayerOwner {
  public:
    virtual ~AudioPlayerOwner() = default;
    // The Player's audioSlots, which the audio thread takes payloads from.
    virtual AudioSlotPair& AudioSlots() = 0;
    // The dialog's audioReadyEvent (manual reset).
    virtual platform::Event& AudioReadyEvent() = 0;
    // Tells the window of a sound buffer on its way out (kFrameTime).
    virtual void NotifyHost(EngineEvent event, uint32_t timeMs) = 0;
};

}  // namespace qv
