// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace qv {

// What the engine's threads tell the window (or headless host) that owns a Player or a
// FrameRenderer.
enum class EngineEvent : uint8_t {
    kRunFinished,  // a run reached the end of the recording
    kRunStopped,   // a run ended before the end
    kFrameTime,    // the picture or sound at timeMs is on its way out
    kNoPicture,    // a step found nothing to show: the picture may have to be cleared
};

namespace platform {

// Where worker threads send the engine's events: the receiver handles them in order on its
// own thread, so a sender never touches the receiver's state.
class EngineEventTarget {
  public:
    virtual ~EngineEventTarget() = default;
    // From any thread; timeMs is kFrameTime's, 0 for the others.
    virtual void Notify(EngineEvent event, uint32_t timeMs = 0) = 0;
};

}  // namespace platform
}  // namespace qv
