// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WaveOutQueue.h"

namespace qv::platform {

// Keeps the headers written to a device in a fixed ring, in play order, with the paused and closed
// state, under one mutex. Write adds at the back; CompleteFrontLocked takes the front header off
// and reports it through the callback. Calls that change the queue or the state notify changed, so
// that a thread waiting on it looks again.
WaveOutQueue::WaveOutQueue(const WaveFormat& format, WaveOutCallback callback, void* instance)
    : format(format), callback(callback), instance(instance) {}

bool WaveOutQueue::Pause() {
    std::lock_guard guard(mutex);
    paused = true;
    changed.notify_all();
    return !closed;
}

bool WaveOutQueue::Restart() {
    std::lock_guard guard(mutex);
    paused = false;
    changed.notify_all();
    return !closed;
}

bool WaveOutQueue::Reset() {
    std::lock_guard guard(mutex);
    while (queuedCount > 0) {
        CompleteFrontLocked();
    }
    changed.notify_all();
    return !closed;
}

bool WaveOutQueue::PrepareHeader(WaveHeader& header) {
    std::lock_guard guard(mutex);
    if (closed || header.data == nullptr) {
        return false;
    }
    header.flags |= WHDR_PREPARED;
    return true;
}

bool WaveOutQueue::UnprepareHeader(WaveHeader& header) {
    std::lock_guard guard(mutex);
    if ((header.flags & WHDR_INQUEUE) != 0) {
        return false;
    }
    header.flags &= ~WHDR_PREPARED;
    return true;
}

bool WaveOutQueue::Write(WaveHeader& header) {
    std::lock_guard guard(mutex);
    // A header already queued is refused, as it would take two slots and be reported done twice.
    if (closed || (header.flags & WHDR_PREPARED) == 0 || (header.flags & WHDR_INQUEUE) != 0 ||
        queuedCount == kMaxQueued) {
        return false;
    }
    header.flags = (header.flags & ~WHDR_DONE) | WHDR_INQUEUE;
    queue[(queueFront + queuedCount) % kMaxQueued] = &header;
    ++queuedCount;
    changed.notify_all();
    return true;
}

bool WaveOutQueue::MarkClosed() {
    std::lock_guard guard(mutex);
    if (queuedCount > 0) {
        return false;
    }
    closed = true;
    changed.notify_all();
    return true;
}

// The caller holds the mutex and has checked that the queue is not empty. The callback runs under
// that lock.
void WaveOutQueue::CompleteFrontLocked() {
    WaveHeader* header = queue[queueFront];
    queueFront = (queueFront + 1) % kMaxQueued;
    --queuedCount;
    frontPosition = 0;
    // The prepared bit stays, so a finished header can be written again without another
    // PrepareHeader.
    header->flags = (header->flags & ~WHDR_INQUEUE) | WHDR_DONE;
    callback(*this, WOM_DONE, instance, header);
}

}  // namespace qv::platform
