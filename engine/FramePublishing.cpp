// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/FramePublishing.h"

#include <cstring>

#include "platform/Event.h"

namespace qv {

namespace {

// How long a new picture waits at most for the renderer to take the previous one.
constexpr uint32_t kRendererWaitMs = 50;

// The result of the wait is not used: after 50 ms the new picture is published even if the event
// is still set.
void WaitForRendererBriefly(platform::Event& frameReadyEvent) {
    frameReadyEvent.WaitForClear(kRendererWaitMs);
}

void CopyPlanes(const DecodedFrame& frame, FrameSlot& slot) QV_REQUIRES(frame.lock) {
    const size_t ySize = static_cast<size_t>(frame.ySize);
    std::memcpy(slot.y.get(), frame.y.get(), ySize);
    std::memcpy(slot.u.get(), frame.u.get(), ySize / 2);
    std::memcpy(slot.v.get(), frame.v.get(), ySize / 2);
}

}  // namespace

int PushFrame(PlayerHost& host, const DecodedFrame& frame, int32_t noPicture,
              bool waitForRenderer) {
    FrameRing& ring = host.Ring();
    // Waits before taking the ring lock, so the ring is not locked for up to 50 ms.
    if (waitForRenderer) {
        WaitForRendererBriefly(ring.frameReadyEvent);
    }

    platform::LockGuard guard(ring.ringLock);
    FrameSlot& slot = ring.ringSlots[ring.writeSlot];
    slot.width = frame.width;
    slot.height = frame.height;
    slot.ySize = frame.ySize;
    slot.halfSize = frame.halfSize;
    // A slot without a picture still takes its turn with size, time and facts, but its planes keep
    // their old contents, so readers must check noPicture.
    if (noPicture) {
        slot.noPicture = 1;
    } else {
        CopyPlanes(frame, slot);
        slot.noPicture = 0;
    }
    slot.timeMs = frame.timeMs;
    slot.facts = frame.facts;
    ring.newestSlot = ring.writeSlot;
    // Wraps to 0 after the last slot.
    ring.writeSlot = ring.writeSlot + 1 == FrameRing::kSlotCount ? 0 : ring.writeSlot + 1;
    ring.frameReadyEvent.Set();
    // Called with the ring lock held, so no other push can overwrite the slot meanwhile.
    host.FramePublished(slot);
    return 1;
}

void ResetRing(PlayerHost& host) {
    FrameRing& ring = host.Ring();
    platform::LockGuard guard(ring.ringLock);
    ring.writeSlot = 0;
    // No slot is newest until the next push; the slots themselves are not cleared.
    ring.newestSlot = -1;
    ++ring.resets;
}

}  // namespace qv
