// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WaveOut.h"

#include <cstdlib>
#include <string_view>

#include "platform/WaveOutSdl.h"
#include "platform/WaveOutVirtual.h"

namespace qv::platform {

namespace {

// What an unrecognised backend name gives: no device, so nothing opens.
class AbsentWaveOutSystem : public WaveOutSystem {
  public:
    // Picks a sound backend by name and checks whether a format can be played. CreateWaveOutSystem
    // maps the name to the SDL output, a virtual one or, for a name it does not know, a system
    // with no devices, so callers get an object in each case and find out through its device count
    // or a failed Open.
    uint32_t GetNumDevs() override { return 0; }
    bool GetDevCaps(uint32_t, WaveOutCaps&) override { return false; }
    std::unique_ptr<WaveOut> Open(uint32_t, const WaveFormat&, WaveOutCallback, void*) override {
        return nullptr;
    }
};

}  // namespace

// The derived fields must agree with the others: 16 bits at 11,025 Hz need a blockAlign of 2 and
// an avgBytesPerSec of 22,050.
bool IsPlayableFormat(const WaveFormat& format) {
    return format.formatTag == WAVE_FORMAT_PCM && format.channels == 1 &&
           (format.bitsPerSample == 8 || format.bitsPerSample == 16) &&
           format.blockAlign == format.bitsPerSample / 8 && format.samplesPerSec > 0 &&
           format.avgBytesPerSec == format.samplesPerSec * format.blockAlign;
}

std::unique_ptr<WaveOutSystem> CreateWaveOutSystem(const char* backend) {
    // getenv gives null for an unset variable, and a string_view must not be built from null.
    const std::string_view name = backend != nullptr ? backend : "";
    constexpr std::string_view kWavPrefix = "wav:";
    if (name.empty() || name == "device") {
        return std::make_unique<SdlWaveOutSystem>();
    }
    if (name == "null") {
        return std::make_unique<VirtualWaveOutSystem>("");
    }
    if (name == "instant") {
        return std::make_unique<VirtualWaveOutSystem>("", VirtualWaveOutSystem::Pace::kInstant);
    }
    // A bare "wav:" names no file and falls through to the system without devices.
    if (name.starts_with(kWavPrefix) && name.size() > kWavPrefix.size()) {
        return std::make_unique<VirtualWaveOutSystem>(std::string(name.substr(kWavPrefix.size())));
    }
    return CreateSilentWaveOutSystem();
}

std::unique_ptr<WaveOutSystem> CreateWaveOutSystemFromEnvironment() {
    return CreateWaveOutSystem(std::getenv("QUENVISTA_AUDIO"));
}

std::unique_ptr<WaveOutSystem> CreateSilentWaveOutSystem() {
    return std::make_unique<AbsentWaveOutSystem>();
}

}  // namespace qv::platform
