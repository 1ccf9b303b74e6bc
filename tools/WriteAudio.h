// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "tools/Command.h"
#include "writer/AudioStreamWriter.h"

namespace qv::tool {

// What `msdtool write audio` makes: the sound of a WAV file or a synthetic tone.
struct AudioWriteRequest {
    std::string wavPath;
    double toneHz = 440.0;
    uint32_t durationMs = 3000;
    // The tone switches between 11,025 and 22,050 Hz after every rateEveryMs (0: never).
    uint32_t rateEveryMs = 0;
    AudioStreamOptions options;
};

// Takes --wav, --tone, --ms, --coding, --rate, --rate-every, --half-rate, --code and
// --packet-ms; false with a reason on a bad value.
bool TakeAudioWriteOptions(Arguments& arguments, AudioWriteRequest& request, std::string& reason);
bool WriteAudioRecording(const std::string& outPath, uint32_t companions,
                         const AudioWriteRequest& request, std::string& reason);

}  // namespace qv::tool
