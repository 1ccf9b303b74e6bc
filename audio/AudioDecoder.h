// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>

#include "audio/GsmStreamReader.h"
#include "audio/WaveQueueState.h"
#include "platform/Lock.h"

namespace qv {

// What is left of one audio payload, with its coding flags (those of its AudioSlot).
struct AudioPayloadCursor {
    uint8_t* next = nullptr;
    int32_t left = 0;
    int32_t deltaCoded = 0;
    int32_t gsmCoded = 0;
    int32_t halfRate = 0;
};

// The AudioPlayer's payload decoders with their work buffers, GSM reader, carried sample
// and code value. The drop tests consult the wave queue at the moment of each test.
class AudioDecoder {
  public:
    static constexpr int32_t kWorkBufferBytes = 88210;
    static constexpr int32_t kGsmChunkBytes = 1650;
    static constexpr int32_t kDeltaBlockSamples = 367;
    static constexpr int32_t kDeltaBlocksPerPass = 240;
    static constexpr int32_t kPrerollCount = 2;
    static constexpr int32_t kSilenceMargin = 2;
    static constexpr int32_t kCodeWeight = 1;
    static constexpr uint8_t kInitialCarriedSample = 128;

    explicit AudioDecoder(WaveQueueState& queue);
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    // The two work buffers, and the GSM reader for rateSelect if none exists yet. False
    // if a work buffer cannot be allocated; a reader that cannot be made leaves GSM
    // payloads silent.
    bool AllocateBuffers(int32_t rateSelect);
    // A new GSM decoder state for the rate (0 = 11,025 Hz, 1 = 22,050 Hz).
    void RenewGsmReader(int32_t rateSelect);
    void ReleaseGsmReader() { reader.Release(); }

    void SetCodeValue(int32_t value);

    // One decoding pass over what is left of the payload (a GSM payload is one pass):
    // the PCM bytes it yields, `pcm` pointing at them, or 0 when the payload ends.
    int32_t DecodePass(AudioPayloadCursor& cursor, const uint8_t*& pcm);

    int32_t DecodeGsmPayload(uint8_t* payload, int32_t length, int32_t codeValue);
    int32_t DecodeDeltaPayload(const uint8_t* payload, int32_t length, int32_t& bytesLeft);
    int32_t DecodePlainPayload(const uint8_t* payload, int32_t length, int32_t& bytesLeft);
    static void UnpackDeltaBlock(const uint8_t* block, uint8_t* output);
    static int32_t DeltaBlockBytes(uint8_t code);
    int32_t DropIfConstant(const int16_t* samples, int32_t byteCount, int32_t queuedCount) const;
    int32_t ExpandHalfRate(int32_t count);
    // The sample that half-rate sound restores between two stored ones.
    static uint8_t Halfway(int32_t previous, int32_t next) {
        return static_cast<uint8_t>((previous + next) / 2);
    }

    // Parts of payloads that did not decode so far: invalid delta block codes and
    // rejected GSM frames (each discards what its pass or chunk would have given).
    uint32_t Rejections() const { return invalidDeltaBlocks + reader.RejectedFrames(); }

    const uint8_t* DecodeBuffer() const { return DecodeBytes(); }
    const uint8_t* UpsampleBuffer() const { return upsampleBuffer.get(); }
    uint8_t CarriedSample() const { return carriedSample; }
    void SetCarriedSample(uint8_t sample) { carriedSample = sample; }

  private:
    static constexpr int32_t kDecodeSamples = kWorkBufferBytes / 2;

    // The decode buffer holds 16-bit samples for GSM and bytes for the 8-bit codings.
    uint8_t* DecodeBytes() const { return reinterpret_cast<uint8_t*>(decodeBuffer.get()); }
    int32_t QueuedCount() { return WaveQueueState::kBufferCount - queue.FreeCount(); }

    WaveQueueState& queue;
    platform::Lock codeLock;
    int32_t codeValue QV_GUARDED_BY(codeLock) = 0;
    GsmStreamReader reader;
    int32_t prerollCount = kPrerollCount;
    int32_t silenceMargin = kSilenceMargin;
    int32_t codeWeight = kCodeWeight;
    std::unique_ptr<uint8_t[]> upsampleBuffer;
    uint8_t carriedSample = kInitialCarriedSample;
    uint32_t invalidDeltaBlocks = 0;
    std::unique_ptr<int16_t[]> decodeBuffer;
};

}  // namespace qv
