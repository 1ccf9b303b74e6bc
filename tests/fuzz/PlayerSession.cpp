// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlayerSession.h"

#include <cstdio>
#include <cstdlib>

#include "engine/FramePublishing.h"
#include "platform/EngineEvents.h"
#include "platform/Lock.h"
#include "presentation/FrameRing.h"

namespace qv::fuzz {

namespace {

// Far longer than a run over any input the fuzzer makes at full speed, and than a busy
// machine can hold up a fuzzing process: only a run that never ends reaches it.
constexpr uint32_t kRunLimitMs = 60000;

// Called from the fuzzing thread and the drain thread alike; abort ends the whole process.
void Fail(const char* what) {
    std::fprintf(stderr, "PlayerSession: %s\n", what);
    std::abort();
}

// The plane sizes are 80 x 60, 160 x 120, 320 x 240 and 640 x 480, or 0 for none. Width and height
// are only held to their ranges, not matched against ySize.
bool SizeIsPossible(const FrameSlot& slot) {
    const bool planeSize = slot.ySize == 0 || slot.ySize == 4800 || slot.ySize == 19200 ||
                           slot.ySize == 76800 || slot.ySize == 307200;
    return planeSize && slot.width >= 0 && slot.width <= 640 && slot.height >= 0 &&
           slot.height <= 480;
}

}  // namespace

HeadlessHost& PlayerSession::SharedHost() {
    static HeadlessHost host;
    return host;
}

PlayerSession::PlayerSession(int maxRuns) : runsLeft(maxRuns) {
    // The host is shared, so leftovers of the previous session are cleared before the Player
    // starts.
    ResetRing(host);
    host.Ring().frameReadyEvent.Reset();
    host.AudioReadyEvent().Reset();
    player.SetSecurityCode({});
    host.TakeMessages();
    // Captures nothing, so it may stay on the shared host after this session is gone.
    host.SetFrameObserver([](const FrameSlot& slot) {
        if (!SizeIsPossible(slot)) {
            Fail("a published picture has an impossible size");
        }
    });
    if (!player.Init()) {
        Fail("Player::Init failed");
    }
    // Started last, when the ring is reset and the Player is ready.
    drain = std::thread([this] { DrainRing(); });
}

PlayerSession::~PlayerSession() {
    // Cleared before the wake-up: the other way round, the thread could wake, find draining still
    // true and wait again, and join would hang.
    draining = false;
    host.Ring().frameReadyEvent.Set();
    drain.join();
}

void PlayerSession::DrainRing() {
    FrameRing& ring = host.Ring();
    while (draining) {
        ring.frameReadyEvent.Wait();
        {
            platform::LockGuard guard(ring.ringLock);
            if (ring.newestSlot >= 0 && !SizeIsPossible(ring.ringSlots[ring.newestSlot])) {
                Fail("the newest slot has an impossible size");
            }
        }
        ring.frameReadyEvent.Reset();
    }
}

bool PlayerSession::Open(const std::string& path) {
    return player.Open(path) != 0;
}

// Multiplies in 64 bits so that long durations do not overflow. For 10000 ms, 127 gives 5000, 254
// gives 10000 and 255 gives 10001.
uint32_t PlayerSession::TimeAt(uint8_t fraction) const {
    const uint64_t duration = player.Header().durationMs;
    return fraction == 255 ? static_cast<uint32_t>(duration + 1)
                           : static_cast<uint32_t>(duration * fraction / 254);
}

// Takes the result of Play; 0 means no run to wait for, leaving just the idle check and the
// emptying of messages.
void PlayerSession::AwaitRunEnd(int started) {
    if (started) {
        const std::optional<EngineEvent> end = host.WaitForRunEnd(kRunLimitMs);
        // An empty optional equals neither event, so it fails here too.
        if (end != EngineEvent::kRunFinished && end != EngineEvent::kRunStopped) {
            Fail("a run did not end");
        }
        // The dialog marks the Player idle while it handles the message.
        player.MarkIdle();
    }
    if (player.State() != 0) {
        Fail("the Player is busy after a command");
    }
    host.TakeMessages();
}

void PlayerSession::Do(uint8_t command, uint8_t fraction) {
    const uint8_t chosen = command % kCommandCount;
    const bool isRun = chosen == kRunFrom || chosen == kContinue || chosen == kStopRun;
    // TakeRun is reached only for run commands, so seeks and steps use up none of the allowance.
    if (isRun && !TakeRun()) {
        return;
    }
    switch (chosen) {
        case kRunFrom:
            player.SetRate(0.0);
            AwaitRunEnd(player.Play(TimeAt(fraction)));
            break;
        case kContinue:
            player.SetRate(0.0);
            AwaitRunEnd(player.Play(-1));
            break;
        case kSeek:
            player.SeekToTime(TimeAt(fraction));
            break;
        case kStepForward:
            player.StepForward(1);
            break;
        case kStepBack:
            player.StepBack(1);
            break;
        case kGoToStart:
            player.GoToStart();
            break;
        case kStopRun: {
            // At rate 0.0 the run might be over before Stop is called.
            player.SetRate(1.0);
            const int started = player.Play(TimeAt(fraction));
            player.Stop();
            AwaitRunEnd(started);
            break;
        }
    }
    // Checks that seeks and steps leave the Player idle as well.
    AwaitRunEnd(0);
}

void PlayerSession::DoAll(std::span<const uint8_t> pairs) {
    // A lone last byte is ignored; at most 20 bytes are used.
    for (size_t i = 0; i + 1 < pairs.size() && i < 2 * kMaxCommands; i += 2) {
        Do(pairs[i], pairs[i + 1]);
    }
}

}  // namespace qv::fuzz
