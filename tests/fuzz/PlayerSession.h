// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <thread>

#include "engine/HeadlessHost.h"
#include "engine/Player.h"

namespace qv::fuzz {

// A Player on a HeadlessHost, driven as the dialog drives it (one session at a time), with a thread
// that takes the published pictures as the renderer does. It aborts (a finding) when a run does not
// end with EngineEvent::kRunFinished or EngineEvent::kRunStopped in time, when the Player stays
// busy after a run, or when a published picture has an impossible size.
class PlayerSession {
  public:
    enum Command : uint8_t {
        kRunFrom,   // Play at rate 0.0 from a time
        kContinue,  // Play at rate 0.0 after the last presented packet
        kSeek,
        kStepForward,
        kStepBack,
        kGoToStart,
        kStopRun,  // Play at rate 1.0 from a time and stop it at once
        kCommandCount
    };

    // At most maxRuns runs are started; later run commands do nothing, so that one input
    // stays within the per-input time-out (a 640 x 480 run decodes for a while).
    explicit PlayerSession(int maxRuns = 3);
    PlayerSession(const PlayerSession&) = delete;
    PlayerSession& operator=(const PlayerSession&) = delete;
    ~PlayerSession();

    bool Open(const std::string& path);
    // fraction 0 to 255 of the recording's duration; 255 is just past it.
    void Do(uint8_t command, uint8_t fraction);
    // The first kMaxCommands (command, fraction) pairs of a fuzzed input.
    static constexpr size_t kMaxCommands = 10;
    void DoAll(std::span<const uint8_t> pairs);

  private:
    void DrainRing();
    bool TakeRun() { return runsLeft-- > 0; }
    void AwaitRunEnd(int started);
    uint32_t TimeAt(uint8_t fraction) const;

    // One host for the process: a fresh frame ring per input would zero its full-size
    // planes every time, which costs more than most inputs. Each session resets its state.
    static HeadlessHost& SharedHost();

    HeadlessHost& host = SharedHost();
    Player player{&host};
    int runsLeft;
    std::atomic<bool> draining{true};
    std::thread drain;
};

}  // namespace qv::fuzz
