// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>

struct gsm_state;

namespace qv {

// libgsm decoding of 33-byte GSM 06.10 frames whose bytes 1 to 32 are scrambled under a
// code value. The decoder state runs on from chunk to chunk until the reader is released.
class GsmStreamReader {
  public:
    static constexpr int32_t kFrameBytes = 33;
    static constexpr int32_t kFrameSamples = 160;

    GsmStreamReader() = default;
    GsmStreamReader(const GsmStreamReader&) = delete;
    GsmStreamReader& operator=(const GsmStreamReader&) = delete;
    ~GsmStreamReader() { Release(); }

    // 0; -3 if no decoder state could be made; -4 if a buffer cannot be allocated.
    int32_t Create(int32_t sampleRate);
    void Release();
    bool Created() const { return decoder != nullptr; }

    void SetInput(uint8_t* chunk, int32_t length);
    // Descrambles what is left of the chunk in place and decodes its complete frames while
    // `output` has room for them. The samples written; 0 when nothing more comes from
    // this chunk or a frame was rejected (its samples then count for nothing).
    int32_t Read(std::span<int16_t> output, int32_t codeValue);

    // Frames rejected (wrong signature) over the reader's life, renewals included.
    uint32_t RejectedFrames() const { return rejectedFrames; }

    // The descrambling offset of the byte at `position` (0 to 32) of a frame.
    static uint8_t ScrambleOffset(int32_t position, int32_t codeValue);

  private:
    int32_t sampleRate = 0;
    uint8_t* input = nullptr;
    int32_t inputLeft = 0;
    int32_t inputOffset = 0;
    uint32_t rejectedFrames = 0;
    gsm_state* decoder = nullptr;
    uint8_t* frame = nullptr;
    int16_t* sampleBlock = nullptr;
};

}  // namespace qv
