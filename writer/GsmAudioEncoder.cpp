// SPDX-License-Identifier: GPL-3.0-or-later
#include "writer/GsmAudioEncoder.h"

#include <gsm.h>

#include <algorithm>
#include <array>

#include "audio/GsmStreamReader.h"

namespace qv {

// Codes sound through one libgsm encoder and subtracts an offset from each frame byte. The encoder
// lives as long as the object and its state carries over between calls, so payloads must be
// encoded in playing order. If it could not be created, Encode returns an empty payload.
GsmAudioEncoder::GsmAudioEncoder() : encoder(gsm_create()) {}

GsmAudioEncoder::~GsmAudioEncoder() {
    if (encoder != nullptr) {
        gsm_destroy(encoder);
    }
}

std::vector<uint8_t> GsmAudioEncoder::Encode(std::span<const int16_t> samples, int32_t codeValue) {
    constexpr size_t kFrameSamples = GsmStreamReader::kFrameSamples;
    constexpr size_t kFrameBytes = GsmStreamReader::kFrameBytes;
    std::vector<uint8_t> out;
    if (encoder == nullptr) {
        return out;
    }
    std::array<uint8_t, kFrameBytes> offsets{};
    // The offsets depend only on byte position and code value, so one table serves every frame of
    // the call.
    for (size_t p = 0; p < kFrameBytes; ++p) {
        offsets[p] = GsmStreamReader::ScrambleOffset(static_cast<int32_t>(p), codeValue);
    }
    std::array<gsm_signal, kFrameSamples> block{};
    std::array<gsm_byte, kFrameBytes> frame{};
    for (size_t start = 0; start < samples.size(); start += kFrameSamples) {
        const size_t count = std::min(kFrameSamples, samples.size() - start);
        // Without this a short last frame would end in samples of the frame before.
        block.fill(0);
        std::copy_n(samples.begin() + start, count, block.begin());
        gsm_encode(encoder, block.data(), frame.data());
        for (size_t p = 0; p < kFrameBytes; ++p) {
            // The difference wraps modulo 256, so adding the same offset restores the byte: 3
            // minus 5 is stored as 254.
            out.push_back(static_cast<uint8_t>(frame[p] - offsets[p]));
        }
    }
    return out;
}

}  // namespace qv
