// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <vector>

#include "AudioTestSupport.h"
#include "audio/AudioPlayer.h"
#include "container/PacketHeader.h"
#include "writer/GsmAudioEncoder.h"

namespace qv {
namespace {

using testing::TestAudioOwner;
using testing::WaitUntil;

// A device that keeps every buffer written to it until Reset, so the queue only grows.
struct HoldingDevice : platform::WaveOut {
    platform::WaveOutCallback callback;
    void* instance;
    std::mutex mutex;
    std::vector<platform::WaveHeader*> held;
    bool restarted = false;

    bool Pause() override { return true; }
    // Only records the call; nothing is played, so buffers still come back through Reset alone.
    bool Restart() override {
        std::lock_guard guard(mutex);
        restarted = true;
        return true;
    }
    // Hands each held buffer back as a real device would, with its flags updated before the
    // callback sees it. The callback runs with `mutex` held, so it must not call Write, Restart or
    // Reset on this device from the same thread.
    bool Reset() override {
        std::lock_guard guard(mutex);
        for (platform::WaveHeader* header : held) {
            header->flags = (header->flags & ~platform::WHDR_INQUEUE) | platform::WHDR_DONE;
            callback(*this, platform::WOM_DONE, instance, header);
        }
        held.clear();
        return true;
    }
    bool PrepareHeader(platform::WaveHeader& header) override {
        header.flags |= platform::WHDR_PREPARED;
        return true;
    }
    bool UnprepareHeader(platform::WaveHeader& header) override {
        header.flags &= ~platform::WHDR_PREPARED;
        return true;
    }
    // Keeps a pointer, not a copy, so the header must stay alive until Reset has returned it.
    bool Write(platform::WaveHeader& header) override {
        std::lock_guard guard(mutex);
        header.flags |= platform::WHDR_INQUEUE;
        held.push_back(&header);
        return true;
    }
    // Fails while buffers are held, so the player has to call Reset first.
    bool Close() override { return held.empty(); }
};

struct HoldingSystem : platform::WaveOutSystem {
    // Mono at 11,025 and 22,050 Hz, in 8 and 16 bits. GetDevCaps reads this on each call, so a
    // test can take a format away between two opens.
    uint32_t formats = platform::WAVE_FORMAT_1M08 | platform::WAVE_FORMAT_1M16 |
                       platform::WAVE_FORMAT_2M08 | platform::WAVE_FORMAT_2M16;
    HoldingDevice* last = nullptr;
    int32_t opens = 0;

    uint32_t GetNumDevs() override { return 1; }
    bool GetDevCaps(uint32_t, platform::WaveOutCaps& caps) override {
        caps.formats = formats;
        caps.channels = 1;
        return true;
    }
    std::unique_ptr<platform::WaveOut> Open(uint32_t, const platform::WaveFormat&,
                                            platform::WaveOutCallback callback,
                                            void* instance) override {
        auto device = std::make_unique<HoldingDevice>();
        device->callback = callback;
        device->instance = instance;
        last = device.get();
        ++opens;
        return device;
    }
};

struct QueueFixture : ::testing::Test {
    // Declared before the player so that it outlives it: the player's audio thread uses the
    // owner's slots, event and messages until the player is destroyed.
    TestAudioOwner owner;
    HoldingSystem* system = nullptr;
    std::unique_ptr<AudioPlayer> player;

    void SetUp() override {
        auto holding = std::make_unique<HoldingSystem>();
        // The raw pointer is taken before ownership moves to the player. It lets a test change
        // `formats` or read `opens`, and is valid only while the player keeps the system.
        system = holding.get();
        player = std::make_unique<AudioPlayer>(owner, std::move(holding));
        ASSERT_TRUE(player->Start());
    }

    // A plain 8-bit payload at 11,025 Hz without silence.
    static std::vector<uint8_t> Tone(size_t bytes) { return std::vector<uint8_t>(bytes, 0x40); }
};

TEST_F(QueueFixture, TheDeviceStartsOnlyOnceThePrerollIsQueued) {
    ASSERT_TRUE(player->Open());
    EXPECT_FALSE(player->Open()) << "already open";
    owner.FeedPayload(Tone(1000), 0, 10);
    ASSERT_TRUE(owner.WaitForFrameTimes(1));
    EXPECT_FALSE(player->IsStarted());
    owner.FeedPayload(Tone(1000), 0, 20);
    ASSERT_TRUE(owner.WaitForFrameTimes(2));
    // The start is polled for because it happens on the audio thread and may follow the second
    // frame time. The device returns nothing, so two of the 15 buffers stay taken and 13 are free.
    ASSERT_TRUE(WaitUntil([&] { return player->IsStarted(); }));
    EXPECT_EQ(player->FreeCount(), 13);
    player->Close();
    EXPECT_FALSE(player->IsOpen());
    EXPECT_FALSE(player->IsStarted());
}

TEST_F(QueueFixture, WithEveryBufferQueuedFurtherChunksAreDropped) {
    ASSERT_TRUE(player->Open());
    // Each payload fills one slot and takes one buffer. The first 15 use up the queue, and the
    // last two are dropped without a frame time, so the recorded times end at 14.
    for (int32_t i = 0; i < 17; ++i) {
        owner.FeedPayload(Tone(AudioSlot::kCapacity), 0, i);
    }
    // Dropped chunks send no message that could be counted, so the test waits for the slots
    // instead.
    owner.WaitUntilHandled();
    std::vector<int64_t> expected;
    for (int32_t i = 0; i < 15; ++i) {
        expected.push_back(i);
    }
    EXPECT_EQ(owner.FrameTimes(), expected);
    EXPECT_EQ(player->FreeCount(), 0);
}

TEST_F(QueueFixture, PcmOverABufferIsQueuedAsSeveralWithTheSameTime) {
    ASSERT_TRUE(player->Open());
    GsmAudioEncoder encoder;
    const std::vector<int16_t> samples(200 * 160, 1000);
    std::vector<int16_t> varying = samples;
    // One different sample makes the payload vary, so it is not the constant kind that a long
    // queue drops.
    varying[5] = -1000;
    // 200 frames * 160 samples * 2 bytes. Both payloads exceed one buffer but fit in two, and each
    // part reports its payload's time, hence four messages for two slots.
    owner.FeedPayload(encoder.Encode(varying, 0), kAudioGsm, 300);  // 64,000 bytes of PCM
    owner.FeedPayload(Tone(30000), kAudioDoubleRate, 400);          // 60,000 bytes
    ASSERT_TRUE(owner.WaitForFrameTimes(4));
    EXPECT_EQ(owner.FrameTimes(), (std::vector<int64_t>{300, 300, 400, 400}));
    // Open already chose 11,025 Hz 16-bit, which suits the GSM payload. Only the 8-bit payload
    // after it forces a second open.
    EXPECT_EQ(system->opens, 2) << "GSM then 8-bit reopens the device";
}

TEST_F(QueueFixture, OpenFailsWithoutTheFormatAndAFailedReopenDropsTheRest) {
    system->formats = platform::WAVE_FORMAT_1M08;
    EXPECT_FALSE(player->Open()) << "the first Open wants 11,025 Hz 16-bit";
    system->formats |= platform::WAVE_FORMAT_1M16;
    ASSERT_TRUE(player->Open());
    // The device is open in 16 bits, and the format the next payload needs is now gone. The reopen
    // fails and leaves the player closed, so the second payload is dropped as well and no frame
    // time is sent.
    system->formats = platform::WAVE_FORMAT_1M16;
    owner.FeedPayload(Tone(1000), 0, 1);
    owner.FeedPayload(Tone(1000), 0, 2);
    owner.WaitUntilHandled();
    EXPECT_FALSE(player->IsOpen());
    EXPECT_TRUE(owner.FrameTimes().empty());
}

TEST(AudioPlayerDevices, OpenFailsWithoutADevice) {
    TestAudioOwner owner;
    AudioPlayer player(owner, platform::CreateWaveOutSystem("no-such-backend"));
    ASSERT_TRUE(player.Start());
    EXPECT_FALSE(player.Open());
}

TEST(AudioPlayerDevices, TheSdlDevicePlaysAndReturnsItsBuffers) {
    // Selects SDL's dummy driver, which needs no sound hardware. It has to be set before SDL opens
    // its audio.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TestAudioOwner owner;
    AudioPlayer player(owner, platform::CreateWaveOutSystem("device"));
    ASSERT_TRUE(player.Start());
    ASSERT_TRUE(player.Open());
    owner.FeedPayload(std::vector<uint8_t>(2000, 0x40), 0, 1);
    owner.FeedPayload(std::vector<uint8_t>(2000, 0x40), 0, 2);
    ASSERT_TRUE(owner.WaitForFrameTimes(2));
    // Both conditions matter: all 15 buffers are also free before anything is queued, so the count
    // alone would not show that the device played.
    ASSERT_TRUE(WaitUntil([&] { return player.IsStarted() && player.FreeCount() == 15; }));
    player.Close();
}

TEST_F(QueueFixture, DestructionWhileTheAudioThreadIsBusyEnds) {
    ASSERT_TRUE(player->Open());
    owner.FeedPayload(Tone(AudioSlot::kCapacity), 0, 1);
    // FeedPayload waits only until the previous slot is taken, so the first may still be in work
    // here. The bytes are 0x40, above the last block code 8, so this one is no valid delta stream.
    owner.FeedPayload(Tone(AudioSlot::kCapacity), kAudioDelta, 2);
    // The test passes if this returns: the destructor has to end the audio thread with work
    // pending, while `owner` is still alive.
    player.reset();
    SUCCEED();
}

}  // namespace
}  // namespace qv
