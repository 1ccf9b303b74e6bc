// SPDX-License-Identifier: GPL-3.0-or-later
#include "writer/PlainAudioEncoder.h"

#include <algorithm>

namespace qv {

namespace {

// Copies samples through unchanged except for 0x80, which always leaves as a pair, so a lone
// silent sample grows from one byte to two.
constexpr uint8_t kSilence = 0x80;
constexpr size_t kMaxRun = 255;

}  // namespace

std::vector<uint8_t> EncodePlainAudio(std::span<const uint8_t> samples) {
    std::vector<uint8_t> out;
    out.reserve(samples.size());
    size_t i = 0;
    while (i < samples.size()) {
        if (samples[i] != kSilence) {
            out.push_back(samples[i++]);
            continue;
        }
        size_t run = 0;
        // 300 silent samples give 0x80 255 0x80 45.
        while (i + run < samples.size() && samples[i + run] == kSilence && run < kMaxRun) {
            ++run;
        }
        out.push_back(kSilence);
        out.push_back(static_cast<uint8_t>(run));
        i += run;
    }
    return out;
}

}  // namespace qv
