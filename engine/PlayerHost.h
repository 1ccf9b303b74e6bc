// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>

#include "platform/EngineEvents.h"
#include "platform/Event.h"
#include "platform/Lock.h"
#include "platform/WaveOut.h"
#include "presentation/FrameRing.h"

namespace qv {

// What the Player and the FrameRenderer need of the window that owns them. The dialog
// implements it; msdtool and the tests implement it headlessly. Notify may be called
// from any thread; everything else hands out objects that carry their own locks. The
// security code is no part of it: it is handed to the Player (Player::SetSecurityCode).
class PlayerHost : public platform::EngineEventTarget {
  public:
    virtual FrameRing& Ring() = 0;
    virtual platform::Event& AudioReadyEvent() = 0;
    // Set by Player::GoToStart during a run: play again from the start once it has stopped.
    virtual void SetRewindPending() = 0;
    virtual void SetTotalTime(uint32_t ms) = 0;
    // Called by PushFrame inside ringLock right after it published `slot` and set
    // frameReadyEvent. The window needs only the newest picture and ignores it; a headless
    // host can take every picture here, as a renderer would.
    virtual void FramePublished(const FrameSlot& slot) { (void)slot; }
    // The sound output a sound recording's player plays on: the one QUENVISTA_AUDIO names.
    virtual std::unique_ptr<platform::WaveOutSystem> CreateWaveOutSystem() {
        return platform::CreateWaveOutSystemFromEnvironment();
    }
};

}  // namespace qv
