// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/FrameRenderer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/EngineEvents.h"
#include "presentation/PictureConversion.h"
#include "presentation/RendererHost.h"

namespace qv {
namespace {

using namespace std::chrono_literals;

// A fake host and drawing surface record what FrameRenderer does with pictures published in a
// FrameRing. Publish fills a slot and sets the ring's event, the renderer's thread answers with
// calls to Notify, Describe and Draw or Clear, and the tests wait for the recorded calls before
// checking them. The expected bitmap is worked out separately from the same slot with the
// conversion functions. Two locks are in play: the ring's own for the slots, and the host's mutex
// for the records.
struct SurfaceCall {
    bool cleared = false;
    int32_t width = 0;
    int32_t height = 0;
    int32_t destWidth = 0;
    int32_t destHeight = 0;
    std::vector<uint8_t> bits;
    // The address that was drawn from, kept only to be compared with that of another call; the
    // pixels themselves are in bits.
    const uint8_t* bitmap = nullptr;
    PictureFacts facts;
};

// Serves as host and surface in one. The mutex guards messages, calls and described, which the
// renderer's thread writes; sizeMode and hasControl have no lock and are set before Init starts
// that thread.
class TestHost : public RendererHost, public PictureSurface {
  public:
    FrameRing& Ring() override { return ring; }
    void Notify(EngineEvent event, uint32_t timeMs) override {
        std::lock_guard guard(mutex);
        messages.emplace_back(event, timeMs);
        changed.notify_all();
    }
    int32_t SizeMode() const override { return sizeMode; }
    int32_t ScreenWidth() const override { return 1024; }
    int32_t ScreenHeight() const override { return 768; }
    PictureSurface* PictureControl() override { return hasControl ? this : nullptr; }

    void Draw(const uint8_t* bits, int32_t width, int32_t height, int32_t destWidth,
              int32_t destHeight) override {
        std::lock_guard guard(mutex);
        // The pixels are copied because the renderer may draw the next picture into the same
        // bitmap.
        calls.push_back({false, width, height, destWidth, destHeight,
                         std::vector<uint8_t>(bits, bits + width * height * 3), bits, described});
        changed.notify_all();
    }
    void Clear(int32_t destWidth, int32_t destHeight) override {
        std::lock_guard guard(mutex);
        calls.push_back({true, 0, 0, destWidth, destHeight, {}, nullptr, described});
        changed.notify_all();
    }
    // Keeps the facts for the Draw or Clear that follows, which stores them with its own record.
    // This is how a test sees whether facts and picture belong together.
    void Describe(const PictureFacts& facts, int32_t) override {
        std::lock_guard guard(mutex);
        described = facts;
    }

    // Publishes a picture the way the Player does: planes, fields, then the event.
    void Publish(int32_t width, int32_t height, int32_t halfSize, int32_t noPicture, int32_t timeMs,
                 const PictureFacts& facts = {}) {
        // Held until the event is set, so a reader that takes the same lock never sees a
        // half-filled slot.
        platform::LockGuard guard(ring.ringLock);
        FrameSlot& slot = ring.ringSlots[ring.writeSlot];
        slot.facts = facts;
        slot.width = width;
        slot.height = height;
        slot.ySize = width * height;
        slot.halfSize = halfSize;
        slot.noPicture = noPicture;
        slot.timeMs = timeMs;
        for (int32_t i = 0; i < slot.ySize; ++i) {
            // Luma runs through 16 to 235, as the remainder is at most 219.
            slot.y[i] = static_cast<uint8_t>(16 + (i * 7) % 220);
        }
        // Chroma has a quarter of the luma samples. The values wrap at 256, which is fine for a
        // test pattern.
        for (int32_t i = 0; i < slot.ySize / 4; ++i) {
            slot.u[i] = static_cast<uint8_t>(i * 13);
            slot.v[i] = static_cast<uint8_t>(255 - i * 5);
        }
        // The filled slot becomes the newest before writeSlot moves on, going back to slot 0 after
        // the last one.
        ring.newestSlot = ring.writeSlot;
        ring.writeSlot = (ring.writeSlot + 1) % FrameRing::kSlotCount;
        ring.frameReadyEvent.Set();
    }

    // The bitmap the renderer must draw for the newest slot, computed here step by step.
    std::vector<uint8_t> ExpectedBitmap() {
        // Works on the newest slot, so it has to be called before another picture is published.
        platform::LockGuard guard(ring.ringLock);
        const FrameSlot& slot = ring.ringSlots[ring.newestSlot];
        int32_t width = slot.width;
        int32_t height = slot.height;
        // 921600 is 640 * 480 * 3, one full picture at 3 bytes a pixel; there is room for two.
        std::vector<uint8_t> rgb(921600 * 2);
        ConvertBottomUp(slot.y.get(), slot.u.get(), slot.v.get(), rgb.data(), width, height);
        // True for any shape but 4:3. 360 x 240 gives 1080 against 960 and is widened to 720 x
        // 240; 320 x 240 gives 960 on both sides and stays.
        if (3 * width != 4 * height) {
            std::vector<uint8_t> wide(rgb.size());
            Widen(rgb.data(), wide.data(), width, height);
            rgb.swap(wide);
            width *= 2;
        }
        // Comes after the widening and doubles both sides: 160 x 240 has become 320 x 240 by now
        // and ends as 640 x 480.
        if (slot.halfSize == 1) {
            EXPECT_TRUE(Enlarge(rgb.data(), width, height));
            width *= 2;
            height *= 2;
        }
        // Cut to the picture's real size, since the vector is compared whole with the drawn bytes.
        rgb.resize(width * height * 3);
        return rgb;
    }

    // Returns false after five seconds. The caller must not hold the mutex, which is taken here
    // and given up while waiting.
    bool WaitForCalls(size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 5s, [&] { return calls.size() >= count; });
    }

    FrameRing ring;
    int32_t sizeMode = 0;
    bool hasControl = true;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<EngineEvent, uint32_t>> messages;
    std::vector<SurfaceCall> calls;
    PictureFacts described;
};

TEST(FrameRenderer, SignalWithoutPictureDrawsAndPostsNothingAndDoesNotSpin) {
    TestHost host;
    FrameRenderer renderer(&host);
    ASSERT_TRUE(renderer.Init());
    host.ring.frameReadyEvent.Set();
    // Gives the thread up to about ten seconds to take the signal. An event left set would wake it
    // again and again.
    for (int i = 0; i < 5000 && host.ring.frameReadyEvent.IsSet(); ++i) {
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_FALSE(host.ring.frameReadyEvent.IsSet());
    {
        std::lock_guard guard(host.mutex);
        EXPECT_TRUE(host.calls.empty());
        EXPECT_TRUE(host.messages.empty());
    }
    // The empty signal must not have ended the loop: a real picture is still drawn.
    host.Publish(640, 480, 0, 0, 40);
    EXPECT_TRUE(host.WaitForCalls(1));
}

TEST(FrameRenderer, BitmapSizeAndDestinationFollowThePictureAndTheSizeMode) {
    struct Case {
        int32_t width, height, halfSize, sizeMode;
        int32_t bitmapWidth, bitmapHeight, destWidth, destHeight;
    };
    // The destination depends on the size mode alone: 640 x 480 for 0, 320 x 240 for 1 and the
    // screen for 2. The bitmap depends on the picture's shape and halfSize alone.
    const Case cases[] = {
        {640, 480, 0, 1, 640, 480, 320, 240},  // M draws the full bitmap smaller
        {320, 240, 1, 0, 640, 480, 640, 480},  // half size is enlarged first
        {320, 240, 0, 0, 320, 240, 640, 480},  // a small recording is only stretched
        {360, 240, 0, 0, 720, 240, 640, 480},  // not 4:3: widened
        {160, 240, 1, 0, 640, 480, 640, 480},  // widened and enlarged, still fits
        {80, 60, 0, 2, 80, 60, 1024, 768},     // full screen: the screen size
    };
    for (const Case& c : cases) {
        // A new host for each case, so that the first call and the only message belong to it. The
        // renderer is declared after the host and so is destroyed before it.
        TestHost host;
        host.sizeMode = c.sizeMode;
        FrameRenderer renderer(&host);
        ASSERT_TRUE(renderer.Init());
        host.Publish(c.width, c.height, c.halfSize, 0, 1234);
        ASSERT_TRUE(host.WaitForCalls(1)) << c.width << "x" << c.height;
        // Released before the renderer is destroyed, so its thread can still take the mutex while
        // it is being ended.
        std::lock_guard guard(host.mutex);
        const SurfaceCall& call = host.calls[0];
        EXPECT_FALSE(call.cleared);
        EXPECT_EQ(call.width, c.bitmapWidth) << c.width << "x" << c.height;
        EXPECT_EQ(call.height, c.bitmapHeight) << c.width << "x" << c.height;
        EXPECT_EQ(call.destWidth, c.destWidth) << c.width << "x" << c.height;
        EXPECT_EQ(call.destHeight, c.destHeight) << c.width << "x" << c.height;
        EXPECT_EQ(call.bits, host.ExpectedBitmap()) << c.width << "x" << c.height;
        // Checked without a further wait, so the time has to be posted before the picture is
        // drawn.
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0], std::make_pair(EngineEvent::kFrameTime, uint32_t{1234}));
    }
}

TEST(FrameRenderer, EachDrawOrClearComesWithTheFactsOfItsOwnSlot) {
    TestHost host;
    FrameRenderer renderer(&host);
    ASSERT_TRUE(renderer.Init());
    PictureFacts shown;
    shown.packetIndex = 7;
    shown.pictureNumber = 5;
    shown.capture = {2007, 5, 1, 14, 32, 5};
    PictureFacts failed = shown;
    failed.packetIndex = 8;
    failed.needsCode = true;
    host.Publish(320, 240, 0, 0, 40, shown);
    // Without this wait the second picture could become the newest before the first one is drawn.
    ASSERT_TRUE(host.WaitForCalls(1));
    host.Publish(320, 240, 0, 1, 80, failed);
    ASSERT_TRUE(host.WaitForCalls(2));
    std::lock_guard guard(host.mutex);
    EXPECT_EQ(host.calls[0].facts, shown);
    EXPECT_TRUE(host.calls[1].cleared);
    EXPECT_EQ(host.calls[1].facts, failed);
}

TEST(FrameRenderer, TheBitmapIsKeptWhileItsSizeStays) {
    TestHost host;
    FrameRenderer renderer(&host);
    ASSERT_TRUE(renderer.Init());
    host.Publish(320, 240, 0, 0, 0);
    ASSERT_TRUE(host.WaitForCalls(1));
    host.Publish(320, 240, 0, 0, 40);
    ASSERT_TRUE(host.WaitForCalls(2));
    host.Publish(640, 480, 0, 0, 80);
    ASSERT_TRUE(host.WaitForCalls(3));
    std::lock_guard guard(host.mutex);
    // The same address for two pictures of one size; the larger third one is checked by its
    // content.
    EXPECT_EQ(host.calls[1].bitmap, host.calls[0].bitmap);
    EXPECT_EQ(host.calls[2].width, 640);
    EXPECT_EQ(host.calls[2].bits, host.ExpectedBitmap());
}

TEST(FrameRenderer, PictureTooLargeForTheBuffersIsSkipped) {
    TestHost host;
    FrameRenderer renderer(&host);
    ASSERT_TRUE(renderer.Init());
    // At 3 bytes a pixel this comes to 2,073,600 bytes, more than the 1,843,200 that
    // ExpectedBitmap sets aside.
    host.Publish(360, 240, 1, 0, 10);  // widened and enlarged: 1440 x 480
    host.Publish(640, 480, 0, 0, 20);
    ASSERT_TRUE(host.WaitForCalls(1));
    std::lock_guard guard(host.mutex);
    EXPECT_EQ(host.calls.back().width, 640);
}

TEST(FrameRenderer, NoPictureClearsTheDestinationAndStillPostsTheTime) {
    TestHost host;
    host.sizeMode = 1;
    FrameRenderer renderer(&host);
    ASSERT_TRUE(renderer.Init());
    host.Publish(640, 480, 0, 1, 777);
    ASSERT_TRUE(host.WaitForCalls(1));
    std::lock_guard guard(host.mutex);
    // A slot without a picture leads to Clear instead of Draw, with the destination still taken
    // from the size mode, and its time is posted like any other.
    EXPECT_TRUE(host.calls[0].cleared);
    EXPECT_EQ(host.calls[0].destWidth, 320);
    EXPECT_EQ(host.calls[0].destHeight, 240);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].second, 777u);
}

TEST(FrameRenderer, InvalidatePictureClearsTheCurrentDestination) {
    TestHost host;
    host.sizeMode = 2;
    FrameRenderer renderer(&host);
    // Init was not called, so the clearing happens on this thread and is complete on return;
    // neither a wait nor the lock is needed.
    renderer.InvalidatePicture();
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_TRUE(host.calls[0].cleared);
    EXPECT_EQ(host.calls[0].destWidth, 1024);
    EXPECT_EQ(host.calls[0].destHeight, 768);
}

TEST(FrameRenderer, LoopEndsWithoutAPictureControl) {
    TestHost host;
    host.hasControl = false;
    FrameRenderer renderer(&host);
    ASSERT_TRUE(renderer.Init());
    host.Publish(640, 480, 0, 0, 5);
    // Polls for up to about ten seconds until the thread has ended by itself, with the renderer
    // still alive.
    for (int i = 0; i < 5000 && renderer.IsRunning(); ++i) {
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_FALSE(renderer.IsRunning());
    std::lock_guard guard(host.mutex);
    // The time of the picture must not be posted either when there is nothing to draw on.
    EXPECT_TRUE(host.messages.empty());
}

TEST(FrameRenderer, DestructionWhileWaitingEndsTheThreadPromptly) {
    TestHost host;
    const auto start = std::chrono::steady_clock::now();
    {
        FrameRenderer renderer(&host);
        ASSERT_TRUE(renderer.Init());
        // Gives the thread time to reach its wait, so that the destructor has to wake it.
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    // The ring outlives the renderer, so no signal may be left behind in its event.
    EXPECT_FALSE(host.ring.frameReadyEvent.IsSet());
}

}  // namespace
}  // namespace qv
