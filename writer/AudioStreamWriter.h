// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "writer/MsdWriter.h"

namespace qv {

enum class AudioCoding { kPlain, kDelta, kGsm };

struct AudioStreamOptions {
    AudioCoding coding = AudioCoding::kPlain;
    bool highRate = false;  // 22,050 Hz, else 11,025 Hz
    // 8-bit codings: store every other sample; the player restores the rest.
    bool halfRate = false;
    // GSM: the security code value the frames are scrambled under.
    int32_t codeValue = 0;
    uint32_t packetMs = 500;
    // The delay of the first packet after the packet before it.
    uint32_t firstDelayMs = 0;
};

// The audioAttributes byte of the options.
uint8_t AudioAttributesOf(const AudioStreamOptions& options);

// 16-bit samples as the 8-bit unsigned samples the 8-bit codings carry.
std::vector<uint8_t> ToUnsigned8(std::span<const int16_t> samples);

// Adds `samples` (16-bit mono at the device rate) as audio packets of packetMs each, the
// first with delta firstDelayMs and each later one as far after the previous as its sound
// lasts. Returns how long the last packet's sound lasts in ms: the delay of what follows.
uint32_t AddAudioStream(MsdWriter& writer, std::span<const int16_t> samples,
                        const AudioStreamOptions& options);

// A sine tone; amplitude is a fraction of full scale.
std::vector<int16_t> SynthesizeTone(uint32_t sampleRate, uint32_t durationMs, double frequency,
                                    double amplitude);

}  // namespace qv
