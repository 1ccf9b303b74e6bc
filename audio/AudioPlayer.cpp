// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/AudioPlayer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "audio/AudioSlotPair.h"
#include "platform/Clock.h"
#include "platform/EngineEvents.h"

namespace qv {

namespace {

// Feeds decoded sound to a wave-out device from a worker thread, cycling a fixed set of buffers.
// The thread sleeps on the owner's ready event, locks the slot to be read, switches the device if
// the slot's format differs, then decodes it pass by pass and copies the PCM out in chunks. Each
// chunk travels in a header taken from the free list; the device's callback puts the header back
// once it has played. Chunks are dropped while the device is closed, so Open has to come before
// sound can be heard, and Stop before Close lets the thread finish first.
platform::WaveFormat FormatFor(int32_t sixteenBit, int32_t rateSelect) {
    platform::WaveFormat format;
    format.formatTag = platform::WAVE_FORMAT_PCM;
    format.channels = 1;
    format.samplesPerSec = rateSelect != 0 ? 22050 : 11025;
    format.bitsPerSample = sixteenBit != 0 ? 16 : 8;
    format.blockAlign = format.bitsPerSample / 8;
    // At 16 bits and 11,025 Hz a block is 2 bytes, giving 22,050 bytes per second; QueuedSoundMs
    // divides by this figure.
    format.avgBytesPerSec = format.samplesPerSec * format.blockAlign;
    return format;
}

// The capability bit for the mono format that FormatFor builds from the same two selectors; the
// two functions must change together.
uint32_t RequiredFormatBit(int32_t sixteenBit, int32_t rateSelect) {
    if (rateSelect != 0) {
        return sixteenBit != 0 ? platform::WAVE_FORMAT_2M16 : platform::WAVE_FORMAT_2M08;
    }
    return sixteenBit != 0 ? platform::WAVE_FORMAT_1M16 : platform::WAVE_FORMAT_1M08;
}

}  // namespace

AudioPlayer::AudioPlayer(AudioPlayerOwner& owner,
                         std::unique_ptr<platform::WaveOutSystem> waveOutSystem)
    : owner(owner),
      decoder(*this),
      waveOutSystem(std::move(waveOutSystem)),
      format(FormatFor(sixteenBit, rateSelect)) {}

AudioPlayer::~AudioPlayer() {
    // The audio thread decodes and queues until it ends, so it is joined before the device, the
    // free list and the GSM state go.
    Stop();
    // A thread that outlived Stop's time-out still uses the buffers.
    audioThread.Join(0);
    Close();
    {
        platform::LockGuard guard(freeListLock);
        freeCount = 0;
    }
    decoder.ReleaseGsmReader();
    buffersReady = 0;
}

bool AudioPlayer::Start() {
    if (audioThread.IsRunning()) {
        Stop();
    }
    // Stop leaves the flag at 1, and a new thread would leave ThreadLoop at its first check.
    stopping = 0;
    return audioThread.Start(this, &AudioPlayer::ThreadLoop);
}

void AudioPlayer::Stop() {
    if (!audioThread.IsRunning()) {
        return;
    }
    // The flag goes up before the event, so a thread woken from its wait finds it set and does not
    // take the wake-up for a payload.
    stopping = 1;
    owner.AudioReadyEvent().Set();
    audioThread.Join(kJoinTimeoutMs);
    // The event also means that a slot is filled; left set, it would make the next thread play a
    // slot nobody filled.
    owner.AudioReadyEvent().Reset();
}

void AudioPlayer::SetCodeValue(int32_t value) {
    decoder.SetCodeValue(value);
}

int32_t AudioPlayer::FreeCount() {
    platform::LockGuard guard(freeListLock);
    return freeCount;
}

bool AudioPlayer::AllocateBuffers() {
    // Stays 0 if any allocation below fails, so the next Open makes all the buffers anew.
    buffersReady = 0;
    for (BufferRecord& record : buffers) {
        record = BufferRecord{};
        record.capacity = kBufferCapacity;
        record.header.reset(new (std::nothrow) platform::WaveHeader());
        record.data.reset(new (std::nothrow) uint8_t[kBufferCapacity]());
        if (!record.header || !record.data) {
            return false;
        }
    }
    if (!decoder.AllocateBuffers(rateSelect)) {
        return false;
    }
    buffersReady = 1;
    return true;
}

bool AudioPlayer::Open() {
    platform::LockGuard deviceGuard(deviceLock);
    if (open != 0) {
        return false;
    }
    if (buffersReady == 0 && !AllocateBuffers()) {
        return false;
    }
    return OpenDevice(sixteenBit, rateSelect);
}

bool AudioPlayer::OpenDevice(int32_t withSixteenBit, int32_t withRateSelect) {
    if (waveOutSystem->GetNumDevs() == 0) {
        return false;
    }
    platform::WaveOutCaps caps;
    // The format is checked against the device's capabilities first, so an unsupported one fails
    // before anything is opened or changed.
    if (!waveOutSystem->GetDevCaps(0, caps) ||
        (caps.formats & RequiredFormatBit(withSixteenBit, withRateSelect)) == 0) {
        return false;
    }
    const platform::WaveFormat wanted = FormatFor(withSixteenBit, withRateSelect);
    device = waveOutSystem->Open(0, wanted, &AudioPlayer::DeviceCallback, this);
    if (!device) {
        return false;
    }
    format = wanted;
    // Nothing sounds before the pre-roll is queued.
    device->Pause();
    {
        platform::LockGuard guard(freeListLock);
        freeCount = 0;
        for (BufferRecord& record : buffers) {
            record.header->data = record.data.get();
            record.header->bufferLength = 0;
            // Flags may still say prepared from an earlier session; cleared, they keep QueueChunk
            // from unpreparing the header at the new device.
            record.header->flags = 0;
            freeList[freeCount++] = record.header.get();
        }
    }
    open = 1;
    return true;
}

void AudioPlayer::Close() {
    platform::LockGuard deviceGuard(deviceLock);
    CloseDevice();
}

void AudioPlayer::CloseDevice() {
    if (open == 0) {
        return;
    }
    // Clearing open ends a wait in PlayOut. Closing is set before the reset so that the callback
    // ignores buffers finishing during it; their headers must not reach the free list while the
    // device is being taken down.
    open = 0;
    closing = 1;
    device->Reset();
    started = 0;
    for (BufferRecord& record : buffers) {
        device->UnprepareHeader(*record.header);
    }
    {
        platform::LockGuard guard(freeListLock);
        freeCount = 0;
    }
    device->Close();
    device.reset();
    closing = 0;
}

void AudioPlayer::Reconfigure(int32_t newSixteenBit, int32_t newRateSelect) {
    platform::LockGuard deviceGuard(deviceLock);
    const bool wasOpen = open != 0;
    if (wasOpen) {
        CloseDevice();
    }
    // A change of sample width alone keeps the GSM state, which runs on from payload to payload.
    if (newRateSelect != rateSelect) {
        decoder.RenewGsmReader(newRateSelect);
    }
    if (wasOpen && !OpenDevice(newSixteenBit, newRateSelect)) {
        return;
    }
    // With the device closed, the format is only recorded here, and the next Open uses it.
    sixteenBit = newSixteenBit;
    rateSelect = newRateSelect;
}

bool AudioPlayer::StartQueuedSound() {
    platform::LockGuard deviceGuard(deviceLock);
    // All headers free means that nothing is queued, so there is nothing to wait for.
    if (open == 0 || FreeCount() == kBufferCount) {
        return false;
    }
    // A recording that ends before the pre-roll is full leaves the device paused; without this its
    // sound would never play.
    if (started == 0) {
        if (!device->Restart()) {
            return false;
        }
        started = 1;
    }
    return true;
}

uint32_t AudioPlayer::QueuedSoundMs() {
    platform::LockGuard deviceGuard(deviceLock);
    // Each queued buffer counts as full, whatever it holds, so the result is an upper bound. Two
    // buffers at 22,050 bytes per second give 90,000 * 1000 / 22,050 = 4081 ms. The product is
    // taken in 64 bits so that it cannot overflow.
    const uint64_t queuedBytes =
        static_cast<uint64_t>(kBufferCount - FreeCount()) * kBufferCapacity;
    return static_cast<uint32_t>(queuedBytes * 1000 / std::max<uint32_t>(format.avgBytesPerSec, 1));
}

void AudioPlayer::PlayOut(const std::function<bool()>& cancelled) {
    if (!StartQueuedSound()) {
        return;
    }
    // For those two buffers the wait ends after 6081 ms at the latest, even if a header never
    // comes back.
    const int64_t deadline = platform::CounterTicks() + (QueuedSoundMs() + kPlayOutMarginMs) *
                                                            (platform::kCounterFrequency / 1000);
    // No lock is held while waiting, so the callback can return headers and another thread can
    // close the device.
    while (open != 0 && FreeCount() < kBufferCount && !cancelled() &&
           platform::CounterTicks() < deadline) {
        platform::SleepMs(kPlayOutLookMs);
    }
}

int AudioPlayer::ThreadLoop() {
    platform::Event& ready = owner.AudioReadyEvent();
    while (stopping == 0) {
        ready.Wait();
        if (stopping != 0) {
            break;
        }
        AudioSlotPair& pair = owner.AudioSlots();
        AudioSlot* slot = nullptr;
        {
            platform::LockGuard takeGuard(pair.takeLock);
            // ResetAudioSlots may have dropped the slot that woke us.
            if (!ready.IsSet()) {
                continue;
            }
            // The slot's lock first: once the event is clear, the slot is in our hands.
            slot = &pair.slots[pair.readIndex];
            slot->lock.lock();
            ready.Reset();
        }
        PlaySlot(*slot);
        // The slot is emptied and readIndex flipped before its lock is released, so the producer
        // and ResetAudioSlots find it finished with.
        slot->length = 0;
        slot->highRate = 0;
        slot->deltaCoded = 0;
        slot->gsmCoded = 0;
        slot->halfRate = 0;
        pair.readIndex = 1 - pair.readIndex;
        slot->lock.unlock();
    }
    return 0;
}

void AudioPlayer::PlaySlot(AudioSlot& slot) {
    bool formatChanged = false;
    {
        // The lock covers just the comparison, because Reconfigure takes it itself. GSM payloads
        // play at 16 bits and the others at 8, hence gsmCoded against sixteenBit.
        platform::LockGuard deviceGuard(deviceLock);
        formatChanged = slot.gsmCoded != sixteenBit || slot.highRate != rateSelect;
    }
    if (formatChanged) {
        Reconfigure(slot.gsmCoded, slot.highRate);
    }
    AudioPayloadCursor cursor{slot.data.get(), slot.length, slot.deltaCoded, slot.gsmCoded,
                              slot.halfRate};
    const uint8_t* pcm = nullptr;
    int32_t bytes;
    while ((bytes = decoder.DecodePass(cursor, pcm)) > 0) {
        QueuePass(pcm, bytes, slot.timeMs);
    }
}

void AudioPlayer::QueuePass(const uint8_t* pcm, int32_t bytes, int32_t timeMs) {
    // A pass of 100,000 bytes goes out as chunks of 45,000, 45,000 and 10,000. A device error
    // drops the rest of the pass.
    for (int32_t offset = 0; offset < bytes; offset += static_cast<int32_t>(kBufferCapacity)) {
        const auto chunk = std::min<uint32_t>(kBufferCapacity, bytes - offset);
        if (!QueueChunk(pcm + offset, chunk, timeMs)) {
            return;
        }
    }
}

// False stands for a device error and ends the pass. A closed device or an empty free list drops
// the chunk but still returns true.
bool AudioPlayer::QueueChunk(const uint8_t* chunk, uint32_t bytes, int32_t timeMs) {
    platform::LockGuard deviceGuard(deviceLock);
    if (open == 0 || closing != 0) {
        return true;
    }
    platform::LockGuard writeGuard(writeLock);
    platform::WaveHeader* header = TakeFreeHeader();
    if (header == nullptr) {
        return true;
    }
    // A finished header comes back prepared: the callback may not call the device.
    if ((header->flags & platform::WHDR_PREPARED) != 0) {
        device->UnprepareHeader(*header);
    }
    header->flags = 0;
    header->bufferLength = bytes;
    // The chunk fits because QueuePass caps it at kBufferCapacity. After the copy, the decoder may
    // reuse its output.
    std::memcpy(header->data, chunk, bytes);
    if (!device->PrepareHeader(*header)) {
        // A header the device did not accept gets no callback, so it is returned here or it would
        // be lost to the rotation.
        ReturnHeader(header);
        return false;
    }
    owner.NotifyHost(EngineEvent::kFrameTime, timeMs);
    if (!device->Write(*header)) {
        ReturnHeader(header);
        return false;
    }
    // Playback begins once at least kPrerollCount headers are out, this one included.
    if (started == 0 && FreeCount() <= kBufferCount - AudioDecoder::kPrerollCount) {
        if (!device->Restart()) {
            return false;
        }
        started = 1;
    }
    return true;
}

platform::WaveHeader* AudioPlayer::TakeFreeHeader() {
    platform::LockGuard guard(freeListLock);
    if (freeCount == 0) {
        return nullptr;
    }
    platform::WaveHeader* header = freeList[0];
    // The list is a queue, oldest header first: from A, B, C it hands out A and leaves B, C with a
    // count of 2.
    std::copy(freeList + 1, freeList + freeCount, freeList);
    --freeCount;
    return header;
}

void AudioPlayer::ReturnHeader(platform::WaveHeader* header) {
    platform::LockGuard guard(freeListLock);
    if (freeCount < kBufferCount) {
        freeList[freeCount++] = header;
    }
}

void AudioPlayer::DeviceCallback(platform::WaveOut&, uint32_t message, void* instance,
                                 platform::WaveHeader* header) {
    auto& self = *static_cast<AudioPlayer*>(instance);
    // Headers go back only while the device is playing; those finished by the reset in CloseDevice
    // are left out, and OpenDevice rebuilds the list.
    if (message != platform::WOM_DONE || self.started == 0 || self.closing != 0) {
        return;
    }
    self.ReturnHeader(header);
}

}  // namespace qv
