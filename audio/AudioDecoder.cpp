// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/AudioDecoder.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <span>

namespace qv {

namespace {

// Decodes audio payloads of three codings (GSM, delta blocks, and bytes with runs of silence) into
// PCM in work buffers. DecodePass picks the decoder from the cursor's flags, moves the cursor past
// what was read and points the caller at the result, which the next pass overwrites.
// AllocateBuffers has to succeed first. The decoders look at how full the wave queue is and leave
// out sound, flat sound first, when much is already waiting.
constexpr uint8_t kEscape = 0x80;
// The midpoint of unsigned 8-bit sound. It equals the escape byte, so a single 0x80 sample has to
// be stored as a run of one.
constexpr uint8_t kSilence = 0x80;
constexpr uint8_t kConstantBlock = 0;
constexpr uint8_t kRawBlock = 8;
constexpr int32_t kMaxDropLimit = 14;

int32_t SampleRate(int32_t rateSelect) {
    return rateSelect != 0 ? 22050 : 11025;
}

}  // namespace

AudioDecoder::AudioDecoder(WaveQueueState& queue) : queue(queue) {}

// Buffers that exist are kept, so a call after a failure allocates only what is still missing.
bool AudioDecoder::AllocateBuffers(int32_t rateSelect) {
    if (!decodeBuffer) {
        decodeBuffer.reset(new (std::nothrow) int16_t[kDecodeSamples]());
    }
    if (!upsampleBuffer) {
        upsampleBuffer.reset(new (std::nothrow) uint8_t[kWorkBufferBytes]());
    }
    if (!decodeBuffer || !upsampleBuffer) {
        return false;
    }
    // An existing reader keeps its old rate whatever rateSelect says; RenewGsmReader changes it.
    if (!reader.Created()) {
        reader.Create(SampleRate(rateSelect));
    }
    return true;
}

void AudioDecoder::RenewGsmReader(int32_t rateSelect) {
    reader.Create(SampleRate(rateSelect));
}

void AudioDecoder::SetCodeValue(int32_t value) {
    // Waits while a GSM payload is being decoded, since DecodePass holds this lock throughout; one
    // payload thus sees one value.
    platform::LockGuard guard(codeLock);
    codeValue = value;
}

int32_t AudioDecoder::DecodePass(AudioPayloadCursor& cursor, const uint8_t*& pcm) {
    if (cursor.left <= 0 || !decodeBuffer) {
        return 0;
    }
    if (cursor.gsmCoded != 0) {
        int32_t bytes;
        {
            platform::LockGuard guard(codeLock);
            bytes = DecodeGsmPayload(cursor.next, cursor.left, codeValue);
        }
        cursor.left = 0;
        if (bytes <= 0) {
            return 0;
        }
        pcm = DecodeBytes();
        // Returns 0 for flat sound when the queue is well filled.
        return DropIfConstant(decodeBuffer.get(), bytes, QueuedCount());
    }
    int32_t bytesLeft = 0;
    const int32_t samples = cursor.deltaCoded != 0
                                ? DecodeDeltaPayload(cursor.next, cursor.left, bytesLeft)
                                : DecodePlainPayload(cursor.next, cursor.left, bytesLeft);
    // An invalid block (-2), a stopping queue (-1) and a pass that dropped everything (0) all end
    // the payload; only the first is counted.
    if (samples <= 0) {
        invalidDeltaBlocks += samples == -2 ? 1 : 0;
        cursor.left = 0;
        return 0;
    }
    // Moves on by what was read: with 1000 bytes left before and 400 after, next advances 600.
    cursor.next += cursor.left - bytesLeft;
    cursor.left = bytesLeft;
    if (cursor.halfRate != 0) {
        pcm = upsampleBuffer.get();
        return ExpandHalfRate(samples);
    }
    pcm = DecodeBytes();
    return samples;
}

// Feeds the reader in chunks, 4000 bytes as 1650, 1650 and 700, and drains it after each one. The
// samples gather in one buffer, and the result is their size in bytes, or -1 for none.
int32_t AudioDecoder::DecodeGsmPayload(uint8_t* payload, int32_t length, int32_t code) {
    if (!reader.Created()) {
        return -1;
    }
    const std::span<int16_t> output(decodeBuffer.get(), kDecodeSamples);
    int32_t total = 0;
    for (int32_t offset = 0; offset < length; offset += kGsmChunkBytes) {
        reader.SetInput(payload + offset, std::min(kGsmChunkBytes, length - offset));
        int32_t samples;
        while ((samples = reader.Read(output.subspan(total), code)) > 0) {
            total += samples;
        }
    }
    return total > 0 ? 2 * total : -1;
}

int32_t AudioDecoder::DropIfConstant(const int16_t* samples, int32_t byteCount,
                                     int32_t queuedCount) const {
    // With four buffers or fewer queued, even flat sound is kept, so that playback does not run
    // dry.
    if (queuedCount <= prerollCount + silenceMargin) {
        return byteCount;
    }
    const auto [smallest, largest] = std::minmax_element(samples, samples + byteCount / 2);
    return *largest > *smallest ? byteCount : 0;
}

// Size of a whole block, header included, or 0 for a code above 8. Codes 1 to 7 are the bits per
// delta: code 3 needs 366 * 3 = 1098 bits, rounded up to 138 bytes, plus 3 of header, 141.
int32_t AudioDecoder::DeltaBlockBytes(uint8_t code) {
    if (code == kConstantBlock) {
        return 2;
    }
    if (code == kRawBlock) {
        return 1 + kDeltaBlockSamples;
    }
    if (code < kRawBlock) {
        return 3 + ((kDeltaBlockSamples - 1) * code + 7) / 8;
    }
    return 0;
}

// Header: code, first sample, bias; then 366 deltas packed from the high bit down. Valid for codes
// 1 to 7 only, and the caller must have checked that the whole block is there.
void AudioDecoder::UnpackDeltaBlock(const uint8_t* block, uint8_t* output) {
    const int32_t code = block[0];
    uint8_t sample = block[1];
    const uint8_t bias = block[2];
    const uint8_t* bits = block + 3;
    const uint32_t mask = (1u << code) - 1;
    uint32_t pending = 0;
    int32_t pendingBits = 0;
    output[0] = sample;
    for (int32_t i = 1; i < kDeltaBlockSamples; ++i) {
        // One byte is enough, as a code has at most 7 bits. With code 3, the third delta joins the
        // 2 bits left of the first byte with 1 of the second.
        if (pendingBits < code) {
            pending = (pending << 8) | *bits++;
            pendingBits += 8;
        }
        pendingBits -= code;
        const uint32_t delta = (pending >> pendingBits) & mask;
        // Wraps at 256, which lets the bias act as a negative step: 100 + 253 + 5 = 358 becomes
        // 102.
        sample = static_cast<uint8_t>(sample + bias + delta);
        output[i] = sample;
    }
}

int32_t AudioDecoder::DecodeDeltaPayload(const uint8_t* payload, int32_t length,
                                         int32_t& bytesLeft) {
    uint8_t* output = DecodeBytes();
    int32_t n = length;
    int32_t blocks = 0;
    int32_t produced = 0;
    while (n > 0 && !queue.Stopping()) {
        // Keeps the output within the buffer: 240 blocks of 367 samples are 88080 of 88210 bytes.
        // Dropped blocks count too.
        if (++blocks > kDeltaBlocksPerPass) {
            break;
        }
        const uint8_t code = *payload;
        const int32_t size = DeltaBlockBytes(code);
        // Without a size the next block cannot be found, so the rest is given up, along with what
        // this pass decoded.
        if (size == 0) {
            bytesLeft = 0;
            return -2;
        }
        // A block cut short ends the payload, but the blocks before it are kept.
        if (size > n) {
            n = 0;
            break;
        }
        // The most queued buffers at which this block is still decoded. It grows with the code: 4
        // for a constant block, 7 for code 3, 12 for a raw one, so flatter sound is dropped
        // sooner.
        const int32_t limit =
            std::min(codeWeight * code + silenceMargin + prerollCount, kMaxDropLimit);
        if (queue.FreeCount() >= WaveQueueState::kBufferCount - limit) {
            uint8_t* block = output + produced;
            if (code == kConstantBlock) {
                std::memset(block, payload[1], kDeltaBlockSamples);
            } else if (code == kRawBlock) {
                std::memcpy(block, payload + 1, kDeltaBlockSamples);
            } else {
                UnpackDeltaBlock(payload, block);
            }
            produced += kDeltaBlockSamples;
        }
        payload += size;
        n -= size;
    }
    if (queue.Stopping()) {
        return -1;
    }
    bytesLeft = n;
    return produced;
}

int32_t AudioDecoder::DecodePlainPayload(const uint8_t* payload, int32_t length,
                                         int32_t& bytesLeft) {
    uint8_t* output = DecodeBytes();
    int32_t n = length;
    int32_t written = 0;
    while (n > 0 && !queue.Stopping()) {
        const uint8_t b = *payload;
        if (b != kEscape) {
            // Bytes beyond the buffer's end are read but not stored.
            if (written < kWorkBufferBytes) {
                output[written++] = b;
            }
            ++payload;
            --n;
            continue;
        }
        // An escape byte without its count ends the payload.
        if (n < 2) {
            n = 0;
            break;
        }
        // The byte after the escape is the run's length, cut to the room left: 0x80 0x05 gives
        // five silent samples.
        const int32_t count = std::min<int32_t>(payload[1], kWorkBufferBytes - written);
        payload += 2;
        n -= 2;
        // With more than four buffers queued the run is skipped, which shortens the pause and lets
        // playback catch up.
        if (queue.FreeCount() >= WaveQueueState::kBufferCount - prerollCount - silenceMargin) {
            std::memset(output + written, kSilence, count);
            written += count;
        }
    }
    if (queue.Stopping()) {
        return -1;
    }
    bytesLeft = n;
    return written;
}

// Doubles the samples by putting a midpoint before each: after a carried 128, the input 130, 134
// becomes 129, 130, 132, 134. The count is limited so that the doubled output fits.
int32_t AudioDecoder::ExpandHalfRate(int32_t count) {
    count = std::min(count, kWorkBufferBytes / 2);
    if (count <= 0) {
        return 0;
    }
    const uint8_t* input = DecodeBytes();
    uint8_t* output = upsampleBuffer.get();
    int32_t previous = carriedSample;
    for (int32_t i = 0; i < count; ++i) {
        output[2 * i] = Halfway(previous, input[i]);
        output[2 * i + 1] = input[i];
        previous = input[i];
    }
    // Carried to the next call, so that the sound joins smoothly across passes.
    carriedSample = input[count - 1];
    return 2 * count;
}

}  // namespace qv
