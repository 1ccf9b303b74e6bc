// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/GsmStreamReader.h"

#include <gsm.h>

#include <algorithm>
#include <new>

namespace qv {

namespace {

// Fixed multipliers of the scrambling scheme.
constexpr uint8_t kOddMultiplier = 0x6D;
constexpr uint8_t kEvenMultiplier = 0x3B;

}  // namespace

int32_t GsmStreamReader::Create(int32_t rate) {
    // Creating again starts from a fresh decoder state; only the count of rejected frames carries
    // over.
    Release();
    sampleRate = rate;
    frame = new (std::nothrow) uint8_t[kFrameBytes]();
    sampleBlock = new (std::nothrow) int16_t[kFrameSamples]();
    if (frame == nullptr || sampleBlock == nullptr) {
        Release();
        return -4;
    }
    decoder = gsm_create();
    if (decoder == nullptr) {
        Release();
        return -3;
    }
    return 0;
}

// Each pointer is nulled once freed, so this may run twice or after a Create that failed halfway.
void GsmStreamReader::Release() {
    if (decoder != nullptr) {
        gsm_destroy(decoder);
        decoder = nullptr;
    }
    delete[] frame;
    frame = nullptr;
    delete[] sampleBlock;
    sampleBlock = nullptr;
    input = nullptr;
    inputLeft = 0;
}

void GsmStreamReader::SetInput(uint8_t* chunk, int32_t length) {
    input = chunk;
    inputLeft = length;
    // Each chunk is taken to begin at a frame boundary.
    inputOffset = 0;
}

// All arithmetic is modulo 256. For code 25, v is 25 and h is 2 + 5 = 7: position 1 gives 1 * 7 *
// 25 * 109 = 19,075, which is 131, and position 2 gives 2 * 32 * 59 = 3,776, which is 192.
uint8_t GsmStreamReader::ScrambleOffset(int32_t position, int32_t codeValue) {
    const auto v = static_cast<uint8_t>(codeValue);
    const auto h = static_cast<uint8_t>(codeValue / 10 + codeValue % 10);
    const auto p = static_cast<uint8_t>(position);
    if (p % 2 == 1) {
        return static_cast<uint8_t>(p * h * v * kOddMultiplier);
    }
    return static_cast<uint8_t>(p * static_cast<uint8_t>(h + v) * kEvenMultiplier);
}

int32_t GsmStreamReader::Read(std::span<int16_t> output, int32_t codeValue) {
    if (decoder == nullptr || inputLeft <= 0) {
        return 0;
    }
    uint8_t offsets[kFrameBytes];
    for (int32_t p = 0; p < kFrameBytes; ++p) {
        offsets[p] = ScrambleOffset(p, codeValue);
    }
    // This changes the caller's buffer. Adding the offsets twice would garble it, so every path
    // from here on leaves inputLeft at 0.
    for (int32_t i = 0; i < inputLeft; ++i) {
        input[i] = static_cast<uint8_t>(input[i] + offsets[(inputOffset + i) % kFrameBytes]);
    }
    int32_t written = 0;
    while (inputLeft >= kFrameBytes &&
           static_cast<int32_t>(output.size()) - written >= kFrameSamples) {
        std::copy(input, input + kFrameBytes, frame);
        input += kFrameBytes;
        inputLeft -= kFrameBytes;
        inputOffset += kFrameBytes;
        if (gsm_decode(decoder, frame, sampleBlock) != 0) {
            // Samples of earlier frames in this call are given up too, as the return value is 0.
            ++rejectedFrames;
            inputLeft = 0;
            return 0;
        }
        std::copy(sampleBlock, sampleBlock + kFrameSamples, output.begin() + written);
        written += kFrameSamples;
    }
    // Whatever is left (a partial frame, or frames without room) does not come out.
    inputLeft = 0;
    // A chunk of 100 bytes yields three frames, 480 samples, given the room; its last byte is
    // dropped.
    return written;
}

}  // namespace qv
