// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/PlayerHost.h"
#include "platform/Event.h"
#include "platform/Lock.h"
#include "presentation/FrameRing.h"

namespace qv {

struct HostMessage {
    EngineEvent event = EngineEvent::kRunFinished;
    uint32_t timeMs = 0;
};

// A PlayerHost without a window, for msdtool and the tests: it owns the frame ring and the
// events, queues the engine's events for whoever
// waits on them, and takes every published picture at once, handing it to an optional
// observer.
class HeadlessHost : public PlayerHost {
  public:
    // Runs on the publishing thread inside ringLock, once per published slot.
    using FrameObserver = std::function<void(const FrameSlot&)>;

    HeadlessHost() = default;
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    FrameRing& Ring() override { return ring; }
    platform::Event& AudioReadyEvent() override { return audioReadyEvent; }
    void SetRewindPending() override { rewindPending = true; }
    void SetTotalTime(uint32_t ms) override { totalTimeMs = ms; }
    void Notify(EngineEvent event, uint32_t timeMs) override;
    void FramePublished(const FrameSlot& slot) override;
    std::unique_ptr<platform::WaveOutSystem> CreateWaveOutSystem() override;

    // A host whose players only open recordings: their sound output has no device, so
    // nothing is initialised for one.
    void WithoutSoundDevice() { soundDevice = false; }

    // Set before a run or command starts, never during one.
    void SetFrameObserver(FrameObserver observer) { frameObserver = std::move(observer); }

    bool RewindPending() const { return rewindPending; }
    uint32_t TotalTimeMs() const { return totalTimeMs; }

    // The oldest queued event, waiting up to timeoutMs for one.
    std::optional<HostMessage> WaitForMessage(uint32_t timeoutMs);
    // Takes events up to and including the first kRunFinished or kRunStopped and returns
    // it; none when none came within timeoutMs.
    std::optional<EngineEvent> WaitForRunEnd(uint32_t timeoutMs);
    // Everything queued so far, oldest first; the queue is emptied.
    std::vector<HostMessage> TakeMessages();

  private:
    FrameRing ring;
    platform::Event audioReadyEvent{platform::Event::Mode::Manual, false};
    std::atomic<bool> rewindPending{false};
    std::atomic<uint32_t> totalTimeMs{0};
    FrameObserver frameObserver;
    // Set before the first player opens a recording.
    bool soundDevice = true;

    std::mutex queueMutex;  // guards queue
    std::condition_variable queueChanged;
    std::deque<HostMessage> queue;
};

}  // namespace qv
