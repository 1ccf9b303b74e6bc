// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/AudioDecoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "writer/DeltaAudioEncoder.h"
#include "writer/GsmAudioEncoder.h"

namespace qv {
namespace {

// Checks the audio decoder on single blocks, payloads and passes, with no device or audio thread.
// FixedQueue plays the queue the decoder consults, so a test sets `free` or `stopping` before a
// call to choose what is dropped or abandoned. DecoderFixture joins one such queue to one decoder.
// A decode call returns how much it produced, or a negative value when it gives up, and the test
// then compares that much of the decoder's own buffer with the expected sound. GSM input comes
// from the project's encoder, so its signature and scrambling are real.
struct FixedQueue : WaveQueueState {
    int32_t free = kBufferCount;
    bool stopping = false;
    int32_t FreeCount() override { return free; }
    bool Stopping() const override { return stopping; }
};

struct DecoderFixture : ::testing::Test {
    // Must stay above the decoder, which is built on it and consults it during later calls:
    // members are constructed in this order and destroyed in reverse.
    FixedQueue queue;
    AudioDecoder decoder{queue};
    void SetUp() override { ASSERT_TRUE(decoder.AllocateBuffers(0)); }

    // Copies out the start of the decode buffer, which the next decode call overwrites. `count`
    // must not be negative, so check for -1 or -2 first.
    std::vector<uint8_t> Bytes(int32_t count) const {
        return {decoder.DecodeBuffer(), decoder.DecodeBuffer() + count};
    }
    std::vector<uint8_t> Upsampled(int32_t count) const {
        return {decoder.UpsampleBuffer(), decoder.UpsampleBuffer() + count};
    }
};

using DeltaDecoding = DecoderFixture;

TEST(DeltaBlock, SizesFollowTheBlockCode) {
    // Codes 1 to 7 take 3 bytes (code, first sample, bias) plus 366 deltas of `code` bits, rounded
    // up to whole bytes: code 3 needs 1098 bits, so 138 + 3 = 141. Code 0 is just the code and one
    // sample, and code 8 is the code and 367 raw samples.
    const int32_t expected[] = {2, 49, 95, 141, 186, 232, 278, 324, 368};
    for (uint8_t code = 0; code <= 8; ++code) {
        EXPECT_EQ(AudioDecoder::DeltaBlockBytes(code), expected[code]) << int(code);
    }
    EXPECT_EQ(AudioDecoder::DeltaBlockBytes(9), 0);
    EXPECT_EQ(AudioDecoder::DeltaBlockBytes(255), 0);
}

TEST(DeltaBlock, ArithmeticWrapsAndTheLastBitsOfCodeOneAreIgnored) {
    // Code 1: S0 250, bias 10, deltas 0, 1, 0, 0, ... and 2 trailing bits set.
    uint8_t block[49] = {1, 250, 10, 0x40};
    // The 366 one-bit deltas fill 45 bytes and 6 bits, so the low two bits of the last byte belong
    // to no sample. Deltas are read from the high bit down, which is why 0x40 sets the second one.
    block[48] = 0x03;
    uint8_t out[367];
    AudioDecoder::UnpackDeltaBlock(block, out);
    EXPECT_EQ(out[0], 250);
    EXPECT_EQ(out[1], 4);   // 250 + 10 + 0 wraps
    EXPECT_EQ(out[2], 15);  // + 10 + 1
    EXPECT_EQ(out[3], 25);
    // Each sample adds the bias and its delta to the one before, modulo 256: 250 + 3660 + 1 =
    // 3911, which wraps to 71.
    EXPECT_EQ(out[366], static_cast<uint8_t>(250 + 366 * 10 + 1));
}

TEST_F(DeltaDecoding, EncodedSamplesOfEveryRangeComeBackExactly) {
    // Steps of growing spread need block codes 0 to 8.
    std::vector<uint8_t> samples;
    // Within one spread the step takes at most two values: 127 gives +37 or -91, which lie 128
    // apart and are too far for 7-bit deltas. Spread 255 steps by 37 modulo 256 throughout, so a
    // bias alone describes it. Each spread fills exactly one block of 367 samples, so no padding
    // enters the comparison.
    for (int spread : {0, 1, 3, 7, 15, 31, 63, 127, 255}) {
        for (int i = 0; i < 367; ++i) {
            samples.push_back(
                static_cast<uint8_t>(100 + (spread == 0 ? 0 : (i * 37) % (spread + 1))));
        }
    }
    std::vector<uint8_t> payload = EncodeDeltaAudio(samples);
    int32_t left = -1;
    const int32_t produced =
        decoder.DecodeDeltaPayload(payload.data(), static_cast<int32_t>(payload.size()), left);
    ASSERT_EQ(produced, static_cast<int32_t>(samples.size()));
    EXPECT_EQ(left, 0);
    EXPECT_EQ(Bytes(produced), samples);
}

// Each constant block is 2 bytes, so 240 of them use 480 of the 482 bytes and `left` reports the
// last 2. The second call resumes at that point and writes from the start of the decode buffer
// again, so its 367 samples all hold 240, the value of the last block.
TEST_F(DeltaDecoding, APassEndsAfter240BlocksAndTheNextBeginsWithThe241st) {
    std::vector<uint8_t> payload;
    for (int i = 0; i < 241; ++i) {
        payload.push_back(0);
        payload.push_back(static_cast<uint8_t>(i));
    }
    int32_t left = 0;
    EXPECT_EQ(decoder.DecodeDeltaPayload(payload.data(), 482, left), 240 * 367);
    EXPECT_EQ(left, 2);
    EXPECT_EQ(decoder.DecodeDeltaPayload(payload.data() + 480, left, left), 367);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(Bytes(367), std::vector<uint8_t>(367, 240));
}

TEST_F(DeltaDecoding, InvalidCodesTruncationAndStopping) {
    int32_t left = -1;
    // A good constant block comes first, yet the unknown code 9 after it fails the whole call
    // instead of keeping the 367 samples.
    const uint8_t invalid[] = {0, 7, 9, 0, 0};
    EXPECT_EQ(decoder.DecodeDeltaPayload(invalid, 5, left), -2);
    // Code 8 needs 368 bytes and only 4 remain. Unlike an unknown code, a cut-off block just ends
    // the payload: the samples before it are kept and nothing is left over.
    const uint8_t truncated[] = {0, 7, 8, 1, 2, 3};
    EXPECT_EQ(decoder.DecodeDeltaPayload(truncated, 6, left), 367);
    EXPECT_EQ(left, 0);
    queue.stopping = true;
    EXPECT_EQ(decoder.DecodeDeltaPayload(truncated, 6, left), -1);
}

TEST_F(DeltaDecoding, TheDropLimitGrowsWithTheBlockCode) {
    // A constant block (code 0) is kept while at most 4 buffers are queued, a raw block
    // (code 8) while at most 12.
    std::vector<uint8_t> payload = {0, 7, 8};
    // Three bytes exist already, so this appends the 367 raw samples of the code 8 block.
    payload.resize(2 + 368, 9);
    struct Case {
        int32_t free;
        int32_t samples;
        // With 15 buffers, 11 free means 4 queued and both blocks stay (734 samples). At 5 queued
        // the constant block goes, at 12 the raw one still stays, and at 13 both go. Dropped
        // blocks still count as consumed, so `left` is 0 in each case.
        uint8_t first;
    } cases[] = {{11, 734, 7}, {10, 367, 9}, {3, 367, 9}, {2, 0, 0}};
    for (const Case& c : cases) {
        queue.free = c.free;
        int32_t left = -1;
        const int32_t produced =
            decoder.DecodeDeltaPayload(payload.data(), static_cast<int32_t>(payload.size()), left);
        EXPECT_EQ(produced, c.samples) << "free " << c.free;
        EXPECT_EQ(left, 0);
        if (produced > 0) {
            EXPECT_EQ(decoder.DecodeBuffer()[0], c.first) << "free " << c.free;
        }
    }
}

using PlainDecoding = DecoderFixture;

TEST_F(PlainDecoding, SilenceEscapesAreDroppedWhileTheQueueIsLong) {
    // 0x80, the midpoint of unsigned 8-bit sound, is an escape followed by a repeat count: `0x80,
    // 5` becomes five silent bytes and `0x80, 0` becomes none.
    const std::vector<uint8_t> payload = {1, 0x80, 5, 2, 0x80, 0, 3};
    queue.free = 11;  // 4 queued: silence stays
    int32_t left = -1;
    int32_t written = decoder.DecodePlainPayload(payload.data(), 7, left);
    EXPECT_EQ(Bytes(written), (std::vector<uint8_t>{1, 0x80, 0x80, 0x80, 0x80, 0x80, 2, 3}));
    EXPECT_EQ(left, 0);
    queue.free = 10;  // 5 queued: silence goes
    written = decoder.DecodePlainPayload(payload.data(), 7, left);
    EXPECT_EQ(Bytes(written), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(PlainDecoding, AFinalEscapeWithoutCountEndsThePayloadAndStoppingAbandonsIt) {
    const uint8_t payload[] = {4, 5, 0x80};
    int32_t left = -1;
    EXPECT_EQ(decoder.DecodePlainPayload(payload, 3, left), 2);
    EXPECT_EQ(left, 0);
    queue.stopping = true;
    EXPECT_EQ(decoder.DecodePlainPayload(payload, 3, left), -1);
}

TEST_F(PlainDecoding, OutputBeyondTheDecodeBufferIsDropped) {
    std::vector<uint8_t> payload;
    // 400 escapes of 255 ask for 102,000 bytes, more than the buffer holds. The queue is empty, so
    // the silence is not dropped for that reason, and the payload still counts as fully consumed.
    for (int i = 0; i < 400; ++i) {
        payload.insert(payload.end(), {0x80, 255});
    }
    payload.push_back(7);
    int32_t left = -1;
    EXPECT_EQ(
        decoder.DecodePlainPayload(payload.data(), static_cast<int32_t>(payload.size()), left),
        AudioDecoder::kWorkBufferBytes);
    EXPECT_EQ(left, 0);
}

TEST_F(DecoderFixture, HalfRateInterpolatesFromTheCarriedSample) {
    struct Case {
        uint8_t carried;
        std::vector<uint8_t> input;
        // Each input sample is preceded by its average with the sample before it, and the first
        // uses the carried one: (0 + 10) / 2 = 5. The last case, (255 + 1) / 2 = 128, comes out
        // wrong if the sum is cut to 8 bits.
        std::vector<uint8_t> expected;
    } cases[] = {{0, {10, 20}, {5, 10, 15, 20}},
                 {200, {200, 200}, {200, 200, 200, 200}},
                 {255, {255, 1}, {255, 255, 128, 1}}};
    for (const Case& c : cases) {
        decoder.SetCarriedSample(c.carried);
        int32_t left = 0;
        const int32_t count = decoder.DecodePlainPayload(c.input.data(), 2, left);
        ASSERT_EQ(decoder.ExpandHalfRate(count), 4);
        EXPECT_EQ(Upsampled(4), c.expected);
        EXPECT_EQ(decoder.CarriedSample(), c.input.back());
    }
}

// The lengths are in bytes, so 6 covers three samples, and the last argument is the queue length.
// A constant payload is kept at 4 and dropped at 5; a single sample counts as constant, while a
// varying payload is kept even at 15.
TEST_F(DecoderFixture, ConstantGsmPayloadsAreDroppedOnlyWhileTheQueueIsLong) {
    const int16_t constant[] = {5, 5, 5};
    const int16_t varying[] = {5, 6, 5};
    EXPECT_EQ(decoder.DropIfConstant(constant, 6, 4), 6);
    EXPECT_EQ(decoder.DropIfConstant(constant, 6, 5), 0);
    EXPECT_EQ(decoder.DropIfConstant(constant, 2, 5), 0);
    EXPECT_EQ(decoder.DropIfConstant(varying, 6, 15), 6);
}

// Frames of a tone, as our recorder writes them.
std::vector<uint8_t> GsmFrames(int32_t frames, int32_t codeValue) {
    std::vector<int16_t> samples(static_cast<size_t>(frames) * 160);
    for (size_t i = 0; i < samples.size(); ++i) {
        // The subtraction is done in unsigned `size_t` and may wrap, but narrowing to 16 bits
        // gives the intended -4000 to 3999.
        samples[i] = static_cast<int16_t>((i * 523) % 8000 - 4000);
    }
    GsmAudioEncoder encoder;
    return encoder.Encode(samples, codeValue);
}

using GsmDecoding = DecoderFixture;

TEST(GsmScrambling, OffsetsFollowTheCodeValue) {
    for (int32_t p = 0; p < 33; ++p) {
        EXPECT_EQ(GsmStreamReader::ScrambleOffset(p, 0), 0) << p;
    }
    EXPECT_EQ(GsmStreamReader::ScrambleOffset(0, 12345678), 0);
    EXPECT_EQ(GsmStreamReader::ScrambleOffset(1, 12345678), 42);
    EXPECT_EQ(GsmStreamReader::ScrambleOffset(2, 12345678), 222);
}

TEST_F(GsmDecoding, WholeFramesAreDecodedInChunksOf50) {
    struct Case {
        int32_t length;
        // A frame is 33 bytes and gives 160 samples of 2 bytes. Less than one frame is an error,
        // and the odd byte of 1651 is ignored: 50 * 320 = 16000. One call stops at 275 frames, so
        // a 276th adds nothing.
        int32_t bytes;
    } cases[] = {{32, -1}, {66, 640}, {1651, 16000}, {9075, 88000}, {9075 + 33, 88000}};
    std::vector<uint8_t> frames = GsmFrames(280, 0);
    for (const Case& c : cases) {
        std::vector<uint8_t> payload(frames.begin(), frames.begin() + c.length);
        EXPECT_EQ(decoder.DecodeGsmPayload(payload.data(), c.length, 0), c.bytes) << c.length;
    }
}

TEST_F(GsmDecoding, ARejectedFrameDiscardsOnlyItsChunk) {
    std::vector<uint8_t> payload = GsmFrames(150, 0);
    // Frame 60 lies in the second chunk, frames 50 to 99. The chunks on either side survive, which
    // leaves 100 frames.
    payload[60 * 33] = 0x20;  // not the 0xD signature
    EXPECT_EQ(decoder.DecodeGsmPayload(payload.data(), static_cast<int32_t>(payload.size()), 0),
              2 * 100 * 160);
}

TEST(GsmDecodingUnderCode, ScrambledFramesSoundRightOnlyUnderTheirCode) {
    // The payload is taken by value because the decoder gets a writable pointer to it, and each
    // call uses a new decoder so that no state passes between runs. The checks inside are EXPECT,
    // since ASSERT cannot be used in a lambda that returns a value.
    auto decode = [](std::vector<uint8_t> payload, int32_t code) {
        FixedQueue queue;
        AudioDecoder decoder(queue);
        EXPECT_TRUE(decoder.AllocateBuffers(0));
        const int32_t bytes =
            decoder.DecodeGsmPayload(payload.data(), static_cast<int32_t>(payload.size()), code);
        // This holds for the wrong codes too: they give wrong sound, not a rejected frame.
        EXPECT_GT(bytes, 0);
        return std::vector<uint8_t>(decoder.DecodeBuffer(), decoder.DecodeBuffer() + bytes);
    };
    const std::vector<uint8_t> plain = GsmFrames(20, 0);
    const std::vector<uint8_t> scrambled = GsmFrames(20, 12345678);
    ASSERT_NE(plain, scrambled);
    const std::vector<uint8_t> reference = decode(plain, 0);
    EXPECT_EQ(decode(scrambled, 12345678), reference);
    EXPECT_NE(decode(scrambled, 12345679), reference);
    EXPECT_NE(decode(scrambled, 0), reference);
}

TEST(AudioPass, GsmTakesPrecedenceOverTheEightBitFlags) {
    auto decode = [](int32_t deltaCoded, int32_t halfRate) {
        FixedQueue queue;
        AudioDecoder decoder(queue);
        EXPECT_TRUE(decoder.AllocateBuffers(0));
        std::vector<uint8_t> payload = GsmFrames(4, 0);
        // The fourth field marks the payload as GSM. If the half-rate flag were obeyed as well,
        // the result would be larger than 4 * 160 * 2 = 1280 bytes. A second pass over the used-up
        // cursor returns 0.
        AudioPayloadCursor cursor{payload.data(), static_cast<int32_t>(payload.size()), deltaCoded,
                                  1, halfRate};
        const uint8_t* pcm = nullptr;
        const int32_t bytes = decoder.DecodePass(cursor, pcm);
        EXPECT_EQ(cursor.left, 0);
        EXPECT_EQ(decoder.DecodePass(cursor, pcm), 0);
        return bytes;
    };
    EXPECT_EQ(decode(0, 0), 4 * 160 * 2);
    EXPECT_EQ(decode(1, 1), 4 * 160 * 2);
}

TEST_F(GsmDecoding, CodeValueZeroLeavesTheBytesAlone) {
    std::vector<uint8_t> payload = GsmFrames(3, 0);
    const std::vector<uint8_t> before = payload;
    decoder.DecodeGsmPayload(payload.data(), static_cast<int32_t>(payload.size()), 0);
    EXPECT_EQ(payload, before);
}

}  // namespace
}  // namespace qv
