// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>

namespace qv::platform {

// PCM format of a device (the WAVEFORMATEX fields the player fills).
struct WaveFormat {
    uint16_t formatTag = 1;
    uint16_t channels = 1;
    uint32_t samplesPerSec = 11025;
    uint32_t avgBytesPerSec = 22050;
    uint16_t blockAlign = 2;
    uint16_t bitsPerSample = 16;

    friend bool operator==(const WaveFormat&, const WaveFormat&) = default;
};

constexpr uint16_t WAVE_FORMAT_PCM = 1;

// Bits of WaveOutCaps::formats: mono 8 and 16 bits at 11,025 (1) and 22,050 Hz (2).
constexpr uint32_t WAVE_FORMAT_1M08 = 0x0001;
constexpr uint32_t WAVE_FORMAT_1M16 = 0x0004;
constexpr uint32_t WAVE_FORMAT_2M08 = 0x0010;
constexpr uint32_t WAVE_FORMAT_2M16 = 0x0040;

struct WaveOutCaps {
    uint32_t formats = 0;
    uint16_t channels = 0;
};

// WaveHeader::flags.
constexpr uint32_t WHDR_DONE = 0x01;
constexpr uint32_t WHDR_PREPARED = 0x02;
constexpr uint32_t WHDR_INQUEUE = 0x10;

// One buffer handed to the device. The device owns it from Write until it reports it done.
struct WaveHeader {
    uint8_t* data = nullptr;
    uint32_t bufferLength = 0;
    uint32_t flags = 0;
};

// Messages of the completion callback.
constexpr uint32_t WOM_OPEN = 0x3BB;
constexpr uint32_t WOM_CLOSE = 0x3BC;
constexpr uint32_t WOM_DONE = 0x3BD;

class WaveOut;

// Called on the device's own thread (and by Reset on the caller's) for every header the
// device is done with. It must not call back into the device.
using WaveOutCallback = void (*)(WaveOut& device, uint32_t message, void* instance,
                                 WaveHeader* header);

// One open wave-out device. Buffers play in the order written; a paused device keeps its
// queue and plays silence.
class WaveOut {
  public:
    virtual ~WaveOut() = default;
    virtual bool Pause() = 0;
    virtual bool Restart() = 0;
    // Stops playback and reports every queued header done.
    virtual bool Reset() = 0;
    virtual bool PrepareHeader(WaveHeader& header) = 0;
    // Fails while the header is queued.
    virtual bool UnprepareHeader(WaveHeader& header) = 0;
    // Fails unless the header is prepared and not queued.
    virtual bool Write(WaveHeader& header) = 0;
    // Fails while headers are queued; the device is unusable afterwards.
    virtual bool Close() = 0;
};

// The wave-out facility; each backend implements it.
class WaveOutSystem {
  public:
    virtual ~WaveOutSystem() = default;
    virtual uint32_t GetNumDevs() = 0;
    virtual bool GetDevCaps(uint32_t deviceId, WaveOutCaps& caps) = 0;
    // nullptr when the device cannot be opened in that format.
    virtual std::unique_ptr<WaveOut> Open(uint32_t deviceId, const WaveFormat& format,
                                          WaveOutCallback callback, void* instance) = 0;
};

// The four mono formats every backend supports, and the check of a requested format.
constexpr uint32_t kMonoFormats =
    WAVE_FORMAT_1M08 | WAVE_FORMAT_1M16 | WAVE_FORMAT_2M08 | WAVE_FORMAT_2M16;
bool IsPlayableFormat(const WaveFormat& format);

// The backend QUENVISTA_AUDIO names: unset or "device" the SDL2 default output, "null" a
// virtual device that plays in real time, "instant" one that is done with every buffer as
// soon as it is written (for fuzzing and benchmarks), "wav:PATH" the real-time one writing
// what it plays to PATH. Any other value gives a system without devices.
std::unique_ptr<WaveOutSystem> CreateWaveOutSystem(const char* backend);
std::unique_ptr<WaveOutSystem> CreateWaveOutSystemFromEnvironment();
// A system without devices, for a player that only opens recordings and never plays sound.
std::unique_ptr<WaveOutSystem> CreateSilentWaveOutSystem();

}  // namespace qv::platform
