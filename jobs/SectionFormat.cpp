// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/SectionFormat.h"

namespace qv {

// Returns the section's own bytes when rate and width already match, else fills the caller's
// buffer; the result is valid only as long as the memory it points into.
std::span<const uint8_t> SectionInFormat(const DecodedAudioSection& section,
                                         const platform::WaveFormat& format,
                                         std::vector<uint8_t>& converted) {
    // 22050 / 11025 gives 2: each sample is written twice.
    const size_t repeat = format.samplesPerSec / section.sampleRate;
    const size_t bytesPerSample = section.bitsPerSample / 8;
    const size_t samples = section.pcm.size() / bytesPerSample;
    if (repeat == 1 && format.bitsPerSample == section.bitsPerSample) {
        // Leaves out a trailing byte that does not make a whole sample.
        return section.pcm.first(samples * bytesPerSample);
    }
    converted.resize(samples * repeat * (format.bitsPerSample / 8));
    uint8_t* out = converted.data();
    for (size_t i = 0; i < samples * bytesPerSample; i += bytesPerSample) {
        // Unsigned 8-bit sound rests at 128: 128 becomes 0, 0 becomes -32768 and 255 becomes
        // 32512.
        const int16_t sample =
            section.bitsPerSample == 16
                ? static_cast<int16_t>(section.pcm[i] | (section.pcm[i + 1] << 8))
                : static_cast<int16_t>((section.pcm[i] - 128) * 256);
        for (size_t r = 0; r < repeat; ++r) {
            if (format.bitsPerSample == 8) {
                *out++ = section.pcm[i];
            } else {
                *out++ = static_cast<uint8_t>(sample);
                *out++ = static_cast<uint8_t>(static_cast<uint16_t>(sample) >> 8);
            }
        }
    }
    return converted;
}

}  // namespace qv
