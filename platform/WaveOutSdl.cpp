// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WaveOutSdl.h"

#include <SDL.h>

#include <cstring>

#include "platform/WaveOutQueue.h"

namespace qv::platform {

namespace {

// Plays queued wave buffers through an SDL output device in callback mode. Open builds an
// SdlWaveOut, whose OpenDevice starts SDL's audio thread; that thread calls Fill, which drains the
// queue inherited from WaveOutQueue under `mutex` and pads the rest with silence. SdlWaveOutSystem
// holds SDL's audio subsystem, so it has to outlive the devices it opens.
constexpr Uint16 kCallbackSamples = 512;

class SdlWaveOut : public WaveOutQueue {
  public:
    using WaveOutQueue::WaveOutQueue;

    ~SdlWaveOut() override {
        // MarkClosed is false while buffers are queued, so without Reset first Close could leave
        // SDL calling Fill on a destroyed object.
        Reset();
        Close();
    }

    bool OpenDevice() {
        SDL_AudioSpec wanted{};
        wanted.freq = static_cast<int>(format.samplesPerSec);
        wanted.format = format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
        wanted.channels = 1;
        wanted.samples = kCallbackSamples;
        wanted.callback = &SdlWaveOut::Fill;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        // Unsigned 8-bit samples rest at 0x80, signed 16-bit ones at 0. Set before the device
        // starts, since Fill reads it without the lock.
        silence = format.bitsPerSample == 8 ? 0x80 : 0;
        // With no allowed changes (the last 0) SDL converts for the hardware itself, so Fill gets
        // the wanted format whatever `obtained` says.
        device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (device == 0) {
            return false;
        }
        SDL_PauseAudioDevice(device, 0);
        return true;
    }

    bool Close() override {
        if (!MarkClosed()) {
            return false;
        }
        // Not under `mutex`: closing waits for a running Fill.
        if (device != 0) {
            SDL_CloseAudioDevice(device);
            device = 0;
        }
        return true;
    }

  private:
    // SDL's audio thread: the queued buffers in order, silence while paused or starved.
    static void Fill(void* self, Uint8* stream, int length) {
        auto& out = *static_cast<SdlWaveOut*>(self);
        uint32_t filled = 0;
        {
            std::lock_guard guard(out.mutex);
            if (!out.paused && !out.closed) {
                filled = out.DrainLocked(static_cast<uint32_t>(length),
                                         [&](const uint8_t* data, uint32_t count) {
                                             // `filled` moves on with each piece: for 1024 bytes
                                             // and buffers of 600 and 1000, the pieces are 600 at
                                             // offset 0 and 424 at offset 600.
                                             std::memcpy(stream + filled, data, count);
                                             filled += count;
                                         });
            }
        }
        std::memset(stream + filled, out.silence, static_cast<size_t>(length) - filled);
    }

    SDL_AudioDeviceID device = 0;
    uint8_t silence = 0;
};

}  // namespace

namespace {

// SDL would otherwise take SIGINT and SIGTERM for a quit event nobody reads, and the
// program could no longer be ended by a signal.
bool InitialiseAudio() {
    // The hint must come before the initialisation, which is when SDL installs its handlers.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

}  // namespace

SdlWaveOutSystem::SdlWaveOutSystem() : initialised(InitialiseAudio()) {}

SdlWaveOutSystem::~SdlWaveOutSystem() {
    if (initialised) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

uint32_t SdlWaveOutSystem::GetNumDevs() {
    if (!initialised) {
        return 0;
    }
    const int count = SDL_GetNumAudioDevices(0);
    // SDL returns -1 when it cannot list the devices; cast unsigned, that would let nearly every
    // deviceId pass.
    return count > 0 ? static_cast<uint32_t>(count) : 0;
}

bool SdlWaveOutSystem::GetDevCaps(uint32_t deviceId, WaveOutCaps& caps) {
    if (deviceId >= GetNumDevs()) {
        return false;
    }
    // SDL converts to what the hardware takes.
    caps.formats = kMonoFormats;
    caps.channels = 1;
    return true;
}

std::unique_ptr<WaveOut> SdlWaveOutSystem::Open(uint32_t deviceId, const WaveFormat& format,
                                                WaveOutCallback callback, void* instance) {
    if (deviceId >= GetNumDevs() || !IsPlayableFormat(format)) {
        return nullptr;
    }
    auto device = std::make_unique<SdlWaveOut>(format, callback, instance);
    if (!device->OpenDevice()) {
        return nullptr;
    }
    return device;
}

}  // namespace qv::platform
