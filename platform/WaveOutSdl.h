// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "platform/WaveOut.h"

namespace qv::platform {

// SDL2's default audio output in callback mode. Only SDL_INIT_AUDIO is initialised, for
// the life of this object.
class SdlWaveOutSystem : public WaveOutSystem {
  public:
    SdlWaveOutSystem();
    ~SdlWaveOutSystem() override;
    uint32_t GetNumDevs() override;
    bool GetDevCaps(uint32_t deviceId, WaveOutCaps& caps) override;
    std::unique_ptr<WaveOut> Open(uint32_t deviceId, const WaveFormat& format,
                                  WaveOutCallback callback, void* instance) override;

  private:
    bool initialised;
};

}  // namespace qv::platform
