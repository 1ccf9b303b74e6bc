// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/AudioPlayerOwner.h"
#include "audio/AudioSlotPair.h"
#include "platform/Event.h"
#include "platform/WaveOut.h"

namespace qv::testing {

// Plays the Player's part for an AudioPlayer: the slot pair, the event, and the messages.
class TestAudioOwner : public AudioPlayerOwner {
  public:
    AudioSlotPair& AudioSlots() override { return *slots; }
    platform::Event& AudioReadyEvent() override { return ready; }
    void NotifyHost(EngineEvent event, uint32_t timeMs) override;

    std::vector<int64_t> FrameTimes();
    // Waits (generously) until `count` EngineEvent::kFrameTime messages came.
    bool WaitForFrameTimes(size_t count);

    // The producer's side for one recording written at path: every audio section in file
    // order, paced by the packets' delays as the playback thread paces them.
    // beforeFill sees each section's audioAttributes before its slot is filled, once the
    // audio thread has played every slot before it.
    bool FeedRecording(const std::string& path, bool paced = true,
                       const std::function<void(uint8_t)>& beforeFill = {});
    // One slot with the given payload, as FillAudioSlot leaves it.
    void FeedPayload(const std::vector<uint8_t>& payload, uint8_t audioAttributes, int32_t timeMs);

    // Until the audio thread took the last slot filled / also finished playing it.
    void WaitUntilTaken();
    void WaitUntilHandled();

    std::unique_ptr<AudioSlotPair> slots = AllocateAudioSlots();
    platform::Event ready;

  private:
    std::mutex mutex;
    std::condition_variable posted;
    std::vector<int64_t> frameTimes;
};

// Waits (generously) until `condition` holds, polling.
template <class Condition>
bool WaitUntil(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The offline decode of a recording's sections that yield sound, joined while the device
// format stays the same, with the times of those sections.
struct ExpectedSegment {
    uint32_t rate = 0;
    uint32_t bits = 0;
    std::vector<uint8_t> pcm;
    std::vector<int64_t> times;
};
std::vector<ExpectedSegment> ExpectedSegments(const std::string& path, int32_t codeValue);

struct WavContent {
    platform::WaveFormat format;
    std::vector<uint8_t> data;
};

// Reads a WAV file our WavFileWriter wrote; false if it is missing or malformed.
bool ReadWav(const std::string& path, WavContent& content);

}  // namespace qv::testing
