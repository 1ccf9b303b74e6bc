// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "audio/AudioDecoder.h"
#include "audio/AudioPlayerOwner.h"
#include "audio/AudioSlotPair.h"
#include "audio/WaveQueueState.h"
#include "platform/Lock.h"
#include "platform/WaveOut.h"
#include "platform/WorkerThread.h"

namespace qv {

// Plays an audio recording: its audio thread takes the payloads the playback thread hands
// over in the owner's AudioSlotPair, decodes them and queues the PCM at wave-out device 0,
// posting EngineEvent::kFrameTime for every buffer it queues.
//
// Locks, outermost first: a slot's lock, then the decoder's code lock, or the device lock,
// then the write lock, then the free-list lock. The device callback takes only the last.
class AudioPlayer : public WaveQueueState {
  public:
    static constexpr uint32_t kBufferCapacity = 45000;
    static constexpr uint32_t kJoinTimeoutMs = 10000;
    static constexpr uint32_t kPlayOutMarginMs = 2000;
    static constexpr uint32_t kPlayOutLookMs = 10;

    // Uses the wave-out backend that QUENVISTA_AUDIO names unless one is given. Nothing is
    // allocated and the device stays closed until Open.
    explicit AudioPlayer(AudioPlayerOwner& owner,
                         std::unique_ptr<platform::WaveOutSystem> waveOutSystem =
                             platform::CreateWaveOutSystemFromEnvironment());
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;
    virtual ~AudioPlayer();

    // Stops a running audio thread, then starts it; true if it started.
    bool Start();
    void Stop();
    void SetCodeValue(int32_t value);
    // Opens device 0 paused in the format of the last payload played (first: 11,025 Hz,
    // 16 bits), allocating the buffers on first use. False if there is no device, it
    // lacks the format, it cannot be opened, or it is open already.
    bool Open();
    // Resets and closes the device; keeps the buffers and the GSM decoder state.
    void Close();
    // Audio thread: reopens the device for a payload of another format.
    void Reconfigure(int32_t newSixteenBit, int32_t newRateSelect);
    // Lets the sound already queued play to its end: starts a device still waiting for its
    // pre-roll, then waits until every buffer has come back, for no longer than the queued
    // sound lasts plus a margin, or until cancelled() says to stop waiting.
    void PlayOut(const std::function<bool()>& cancelled);

    int32_t FreeCount() override;
    bool Stopping() const override { return stopping != 0; }
    bool IsOpen() const { return open != 0; }
    bool IsStarted() const { return started != 0; }

  private:
    struct BufferRecord {
        std::unique_ptr<platform::WaveHeader> header;
        std::unique_ptr<uint8_t[]> data;
        uint32_t capacity = 0;
    };

    int ThreadLoop();
    void PlaySlot(AudioSlot& slot) QV_REQUIRES(slot.lock);
    void QueuePass(const uint8_t* pcm, int32_t bytes, int32_t timeMs);
    bool QueueChunk(const uint8_t* chunk, uint32_t bytes, int32_t timeMs);
    platform::WaveHeader* TakeFreeHeader();
    void ReturnHeader(platform::WaveHeader* header);
    bool AllocateBuffers() QV_REQUIRES(deviceLock);
    bool OpenDevice(int32_t withSixteenBit, int32_t withRateSelect) QV_REQUIRES(deviceLock);
    void CloseDevice() QV_REQUIRES(deviceLock);
    // True when sound is queued and the device is playing it.
    bool StartQueuedSound();
    // At most how long the queued buffers take to play.
    uint32_t QueuedSoundMs();
    static void DeviceCallback(platform::WaveOut& device, uint32_t message, void* instance,
                               platform::WaveHeader* header);

    // Threads: the owner's (the Player's callers: Start, Stop, SetCodeValue, Open, Close,
    // PlayOut), the audio thread (ThreadLoop and what it calls) and the device's callback
    // thread (DeviceCallback). Fields marked QV_GUARDED_BY are checked by the clang build;
    // the others say how they are shared.

    // Set at construction, then only read.
    AudioPlayerOwner& owner;
    // Started and joined by the owner's thread only.
    platform::WorkerThread audioThread;
    // Written by the owner's thread around Start and Stop; the audio thread polls it.
    std::atomic<int32_t> stopping{0};
    // The audio thread decodes with it; the owner's thread reaches it under deviceLock
    // (Open allocates its buffers) or through its own codeLock (SetCodeValue). The
    // destructor frees its GSM state after the audio thread has been joined.
    AudioDecoder decoder;
    // Set at construction; used only under deviceLock.
    std::unique_ptr<platform::WaveOutSystem> waveOutSystem;
    platform::Lock deviceLock;
    // The device's format; sixteenBit is declared before format, which is made from it.
    int32_t rateSelect QV_GUARDED_BY(deviceLock) = 0;
    int32_t sixteenBit QV_GUARDED_BY(deviceLock) = 1;
    platform::WaveFormat format QV_GUARDED_BY(deviceLock);
    std::unique_ptr<platform::WaveOut> device QV_GUARDED_BY(deviceLock);
    // The records are (re)made under deviceLock. What their headers point to passes
    // between threads by the free list: a header in it belongs to nobody; the audio thread
    // owns one it took (QueueChunk) until the device holds it; the device's callback
    // hands a finished one back through ReturnHeader.
    BufferRecord buffers[kBufferCount] QV_GUARDED_BY(deviceLock);
    int32_t buffersReady QV_GUARDED_BY(deviceLock) = 0;
    // Written under deviceLock; read without it by IsOpen, PlayOut and the callback, which
    // only need a value that was true at some moment.
    std::atomic<int32_t> started{0};
    std::atomic<int32_t> open{0};
    std::atomic<int32_t> closing{0};
    // Serialises the hand-over of one buffer to the device (QueueChunk), inside deviceLock.
    platform::Lock writeLock;
    platform::Lock freeListLock;
    // Headers not handed to the device, in the order they came back.
    platform::WaveHeader* freeList[kBufferCount] QV_GUARDED_BY(freeListLock) = {};
    int32_t freeCount QV_GUARDED_BY(freeListLock) = 0;
};

}  // namespace qv
