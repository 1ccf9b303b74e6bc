#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "audio/AudioDecoder.h"
#include "audio/AudioPlayerOwner.h"
#include "audio/WaveQueueState.h"
#include "platform/Lock.h"
#include "platform/WaveOut.h"
#include "platform/WorkerThread.h"

namespace qv {

struct AudioSlot;

// Plays an audio recording: its audio thread takes the payloads the playback thread hands
// over in the owner's AudioSlotPair, decodes them and queues the PCM at wave-out device 0,
// posting UM_FRAME_TIME for every buffer it queues.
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
    AudioSlot* TakeSlot();
    void PlaySlot(AudioSlot& slot);
    void QueuePass(const uint8_t* pcm, int32_t bytes, int32_t timeMs);
    bool QueueChunk(const uint8_t* chunk, uint32_t bytes, int32_t timeMs);
    platform::WaveHeader* TakeFreeHeader();
    void ReturnHeader(platform::WaveHeader* header);
    bool AllocateBuffers();
    bool OpenDevice(int32_t withSixteenBit, int32_t withRateSelect);
    // True when sound is queued and the device is playing it.
    bool StartQueuedSound();
    // At most how long the queued buffers take to play.
    uint32_t QueuedSoundMs();
    static void DeviceCallback(platform::WaveOut& device, uint32_t message, void* instance,
                               platform::WaveHeader* header);

    AudioPlayerOwner& owner;
    platform::WorkerThread audioThread;
    std::atomic<int32_t> stopping{0};
    AudioDecoder decoder;
    std::unique_ptr<platform::WaveOutSystem> waveOutSystem;
    // Format fields change under deviceLock.
    int32_t rateSelect = 0;
    int32_t sixteenBit = 1;  // before format, which is made from it
    platform::WaveFormat format;
    std::unique_ptr<platform::WaveOut> device;
    BufferRecord buffers[kBufferCount];
    std::atomic<int32_t> started{0};
    // Headers not handed to the device, in the order they came back; guarded by freeListLock.
    platform::WaveHeader* freeList[kBufferCount] = {};
    int32_t freeCount = 0;
    platform::Lock freeListLock;
    platform::Lock writeLock;
    platform::Lock deviceLock;
    std::atomic<int32_t> open{0};
    std::atomic<int32_t> closing{0};
    int32_t buffersReady = 0;
};

}  // namespace qv
