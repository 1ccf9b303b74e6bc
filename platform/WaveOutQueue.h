// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/WaveOut.h"

namespace qv::platform {

// The part every backend shares: header bookkeeping, the queue of written buffers, pause
// and reset. A backend drains the queue from its own thread with DrainLocked.
class WaveOutQueue : public WaveOut {
  public:
    static constexpr int32_t kMaxQueued = 32;

    WaveOutQueue(const WaveFormat& format, WaveOutCallback callback, void* instance);

    bool Pause() override;
    bool Restart() override;
    bool Reset() override;
    bool PrepareHeader(WaveHeader& header) override;
    bool UnprepareHeader(WaveHeader& header) override;
    bool Write(WaveHeader& header) override;

  protected:
    // Moves up to `bytes` of queued sound, in order, to sink(data, count) and reports
    // every buffer it uses up. The caller holds `mutex`. Returns the bytes moved.
    template <class Sink>
    uint32_t DrainLocked(uint32_t bytes, Sink&& sink);
    bool HasQueuedLocked() const { return queuedCount > 0; }
    // Marks the device closed; false while buffers are queued.
    bool MarkClosed();

    const WaveFormat format;
    std::mutex mutex;
    std::condition_variable changed;  // queue, pause or closed changed
    bool paused = false;
    bool closed = false;

  private:
    void CompleteFrontLocked();

    const WaveOutCallback callback;
    void* const instance;
    WaveHeader* queue[kMaxQueued] = {};
    int32_t queueFront = 0;
    int32_t queuedCount = 0;
    uint32_t frontPosition = 0;  // bytes of the front buffer already played
};

template <class Sink>
uint32_t WaveOutQueue::DrainLocked(uint32_t bytes, Sink&& sink) {
    uint32_t moved = 0;
    while (moved < bytes && queuedCount > 0) {
        WaveHeader& front = *queue[queueFront];
        const uint32_t take = std::min(bytes - moved, front.bufferLength - frontPosition);
        if (take > 0) {
            sink(front.data + frontPosition, take);
        }
        frontPosition += take;
        moved += take;
        if (frontPosition >= front.bufferLength) {
            CompleteFrontLocked();
        }
    }
    return moved;
}

}  // namespace qv::platform
