// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/HeadlessHost.h"

#include <chrono>

#include "platform/EngineEvents.h"

namespace qv {

// Turns engine callbacks into a mutex-guarded queue that other threads drain one event at a time,
// up to the end of a run, or all at once. Notify appends and wakes the waiters; WaitForMessage
// removes from the front, and WaitForRunEnd loops over it, so the events it passes over are gone
// for later callers. Published pictures bypass the queue: the observer sees the slot
// synchronously, before the ready event is reset.
void HeadlessHost::Notify(EngineEvent event, uint32_t timeMs) {
    {
        std::lock_guard guard(queueMutex);
        queue.push_back({event, timeMs});
    }
    // Notified after the lock is released, so a woken waiter can take queueMutex at once.
    queueChanged.notify_all();
}

void HeadlessHost::FramePublished(const FrameSlot& slot) {
    if (frameObserver) {
        frameObserver(slot);
    }
    // Taken at once, so the producer's throttle never waits for a renderer.
    ring.frameReadyEvent.Reset();
}

std::unique_ptr<platform::WaveOutSystem> HeadlessHost::CreateWaveOutSystem() {
    return soundDevice ? PlayerHost::CreateWaveOutSystem() : platform::CreateSilentWaveOutSystem();
}

std::optional<HostMessage> HeadlessHost::WaitForMessage(uint32_t timeoutMs) {
    std::unique_lock guard(queueMutex);
    if (!queueChanged.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                               [this] { return !queue.empty(); })) {
        return std::nullopt;
    }
    HostMessage next = queue.front();
    queue.pop_front();
    return next;
}

std::optional<EngineEvent> HeadlessHost::WaitForRunEnd(uint32_t timeoutMs) {
    // One deadline covers the whole loop: with 100 ms and an unrelated event after 30, the next
    // wait gets at most 70.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        const std::optional<HostMessage> next =
            WaitForMessage(left.count() > 0 ? static_cast<uint32_t>(left.count()) : 0);
        if (!next) {
            return std::nullopt;
        }
        if (next->event == EngineEvent::kRunFinished || next->event == EngineEvent::kRunStopped) {
            return next->event;
        }
    }
}

std::vector<HostMessage> HeadlessHost::TakeMessages() {
    std::lock_guard guard(queueMutex);
    std::vector<HostMessage> all(queue.begin(), queue.end());
    queue.clear();
    return all;
}

}  // namespace qv
