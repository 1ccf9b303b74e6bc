// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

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
    // Posts a private message (UM_FRAME_TIME) to the dialog window.
    virtual void PostToDialog(uint32_t message, int64_t lParam) = 0;
};

}  // namespace qv
