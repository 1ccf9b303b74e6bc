// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/FramePublishing.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/HeadlessHost.h"

namespace qv {
namespace {

// Drives the picture ring from the producer's side: a decoded frame is filled, pushed under its
// own lock, and the slots are then inspected under the ring's lock. The ring has three slots, so
// the fourth push lands in slot 0 again. The tests cover that wrap with a renderer that takes
// nothing, a push without a picture, and a reset.
constexpr int32_t kYSize = 80 * 60;

// Takes the frame's lock itself and releases it on return, so Push can take it afterwards. The
// three planes get different values (fill, fill + 1, fill + 2), so planes mixed up during
// publishing would show.
void Fill(DecodedFrame& frame, uint8_t fill, int32_t timeMs) {
    platform::LockGuard guard(frame.lock);
    frame.y.reset(new uint8_t[kYSize]);
    frame.u.reset(new uint8_t[kYSize / 2]);
    frame.v.reset(new uint8_t[kYSize / 2]);
    std::fill_n(frame.y.get(), kYSize, fill);
    std::fill_n(frame.u.get(), kYSize / 2, static_cast<uint8_t>(fill + 1));
    std::fill_n(frame.v.get(), kYSize / 2, static_cast<uint8_t>(fill + 2));
    frame.width = 80;
    frame.height = 60;
    frame.ySize = kYSize;
    frame.timeMs = timeMs;
}

// Publishes as the Player does, holding the frame's lock.
int Push(PlayerHost& host, DecodedFrame& frame, int32_t noPicture) {
    platform::LockGuard guard(frame.lock);
    return PushFrame(host, frame, noPicture);
}

// A renderer that never takes a picture: frameReadyEvent stays set.
struct BlockedRendererHost : HeadlessHost {
    std::vector<int32_t> published;
    void FramePublished(const FrameSlot& slot) override { published.push_back(slot.timeMs); }
};

TEST(FramePublishing, ProducerOutrunningTheRendererOverwritesOldestAndWrapsTheWriteSlot) {
    BlockedRendererHost host;
    std::vector<int32_t>& published = host.published;
    // Every push after the first is throttled, then goes on regardless.
    for (int i = 0; i < 4; ++i) {
        // A new frame for each push means the slots must hold their own picture data: the frame is
        // gone when the slots are read below.
        DecodedFrame frame;
        Fill(frame, static_cast<uint8_t>(10 * i), 100 * i);
        EXPECT_EQ(Push(host, frame, 0), 1);
    }
    FrameRing& ring = host.Ring();
    platform::LockGuard guard(ring.ringLock);
    // Pushes 0 to 3 went to slots 0, 1, 2 and 0, so the newest is slot 0 and the next write goes
    // to slot 1.
    EXPECT_EQ(ring.newestSlot, 0);
    EXPECT_EQ(ring.writeSlot, 1);
    EXPECT_TRUE(ring.frameReadyEvent.IsSet());
    EXPECT_EQ(published, (std::vector<int32_t>{0, 100, 200, 300}));
    const FrameSlot& newest = ring.ringSlots[0];
    EXPECT_EQ(newest.timeMs, 300);
    EXPECT_EQ(newest.y[kYSize - 1], 30);
    EXPECT_EQ(newest.u[kYSize / 2 - 1], 31);
    EXPECT_EQ(newest.v[0], 32);
    // Slot 2 still holds the third push (i = 2, fill 20), since the wrap replaced slot 0 alone.
    EXPECT_EQ(ring.ringSlots[2].y[0], 20);
}

TEST(FramePublishing, NoPictureMarksTheSlotAndKeepsItsPlanes) {
    HeadlessHost host;
    DecodedFrame shown;
    Fill(shown, 7, 40);
    Push(host, shown, 0);
    Push(host, shown, 0);
    Push(host, shown, 0);  // slot 0 is next
    DecodedFrame failed;
    Fill(failed, 99, 80);
    {
        // The inner scope ends the guard before Push locks the same frame.
        platform::LockGuard guard(failed.lock);
        failed.width = 0;
        failed.height = 0;
        failed.halfSize = 1;
    }
    Push(host, failed, 1);
    platform::LockGuard guard(host.Ring().ringLock);
    const FrameSlot& slot = host.Ring().ringSlots[0];
    EXPECT_EQ(slot.noPicture, 1);
    // The luma is still 7 from the first push and not the failed frame's 99, while size, halfSize
    // and time below come from the failed frame.
    EXPECT_EQ(slot.y[0], 7);
    EXPECT_EQ(slot.width, 0);
    EXPECT_EQ(slot.halfSize, 1);
    EXPECT_EQ(slot.timeMs, 80);
}

TEST(FramePublishing, ResetRingForgetsThePictures) {
    HeadlessHost host;
    DecodedFrame frame;
    Fill(frame, 1, 0);
    Push(host, frame, 0);
    Push(host, frame, 0);
    // Two pushes had moved newestSlot to 1 and writeSlot to 2; after the reset no slot counts as
    // newest and writing starts at slot 0.
    ResetRing(host);
    platform::LockGuard guard(host.Ring().ringLock);
    EXPECT_EQ(host.Ring().newestSlot, -1);
    EXPECT_EQ(host.Ring().writeSlot, 0);
}

}  // namespace
}  // namespace qv
