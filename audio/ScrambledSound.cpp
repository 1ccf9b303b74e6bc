// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/ScrambledSound.h"

#include <cstdlib>
#include <cstring>

namespace qv {
namespace {

// Within 0.2 % of full scale: where the decoder's output saturates.
constexpr int kClipLevel = 32700;
// A GSM frame's worth of samples at least, so that a stray section does not decide.
constexpr uint64_t kFewestSamples = 160;

}  // namespace

void ScrambleMeter::Add(const DecodedAudioSection& section) {
    if (section.bitsPerSample != 16) {
        return;
    }
    for (size_t at = 0; at + 1 < section.pcm.size(); at += 2) {
        int16_t sample = 0;
        std::memcpy(&sample, section.pcm.data() + at, sizeof sample);  // host order, as decoded
        clipped += std::abs(static_cast<int>(sample)) >= kClipLevel ? 1 : 0;
        ++samples;
    }
}

bool ScrambleMeter::LooksScrambled() const {
    return samples >= kFewestSamples && clipped * 4 > samples;
}

}  // namespace qv
