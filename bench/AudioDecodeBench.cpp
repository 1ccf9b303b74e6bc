// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include <vector>

#include "audio/AudioDecoder.h"
#include "writer/AudioStreamWriter.h"
#include "writer/DeltaAudioEncoder.h"
#include "writer/GsmAudioEncoder.h"
#include "writer/PlainAudioEncoder.h"

namespace {

using qv::AudioDecoder;
using qv::AudioPayloadCursor;

// Measures how fast AudioDecoder turns plain, delta, half-rate and GSM payloads into PCM. Each
// benchmark encodes its payload once with the writer's encoders and passes it to Decode, which
// runs the decoding passes over a restored copy in every iteration. The queue state given to the
// decoder reports all buffers free and no stop, so neither answer changes during a run.
struct AllFree : qv::WaveQueueState {
    int32_t FreeCount() override { return kBufferCount; }
    bool Stopping() const override { return false; }
};

// One second of a tone with a silent half, at 11,025 Hz.
std::vector<int16_t> Sound() {
    std::vector<int16_t> tone = qv::SynthesizeTone(11025, 1000, 440.0, 0.5);
    std::fill(tone.begin() + 5512, tone.end(), 0);
    return tone;
}

// Decodes the payload once per iteration; reports seconds of sound per second.
void Decode(benchmark::State& state, std::vector<uint8_t> payload, int32_t deltaCoded,
            int32_t gsmCoded, int32_t halfRate, double soundSeconds) {
    AllFree queue;
    AudioDecoder decoder(queue);
    decoder.AllocateBuffers(0);
    std::vector<uint8_t> work = payload;
    for (auto _ : state) {
        // The decoder gets a mutable pointer into work, so the bytes are restored before each
        // decode; this copy is part of the measured time.
        work = payload;
        AudioPayloadCursor cursor{work.data(), static_cast<int32_t>(work.size()), deltaCoded,
                                  gsmCoded, halfRate};
        const uint8_t* pcm = nullptr;
        int32_t total = 0;
        int32_t bytes;
        // One cursor serves all passes of a payload, and the first result of zero or less ends it.
        while ((bytes = decoder.DecodePass(cursor, pcm)) > 0) {
            total += bytes;
        }
        benchmark::DoNotOptimize(total);
    }
    // kIsRate divides by the elapsed time: 1,000 iterations of 1 s of sound in 0.5 s report 2,000.
    state.counters["sound_s_per_s"] = benchmark::Counter(
        soundSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Plain(benchmark::State& state) {
    Decode(state, qv::EncodePlainAudio(qv::ToUnsigned8(Sound())), 0, 0, 0, 1.0);
}

void BM_Delta(benchmark::State& state) {
    Decode(state, qv::EncodeDeltaAudio(qv::ToUnsigned8(Sound())), 1, 0, 0, 1.0);
}

void BM_PlainHalfRate(benchmark::State& state) {
    std::vector<uint8_t> bytes = qv::ToUnsigned8(Sound());
    std::vector<uint8_t> half;
    // Keeps the second sample of each pair, the one half-rate sound stores: indices 1 to 11,023 of
    // 11,025 leave 5,512 bytes, which still stand for one second.
    for (size_t i = 1; i < bytes.size(); i += 2) {
        half.push_back(bytes[i]);
    }
    Decode(state, qv::EncodePlainAudio(half), 0, 0, 1, 1.0);
}

void BM_Gsm(benchmark::State& state) {
    // 275 frames, the most a payload may hold: 4 s at 11,025 Hz.
    const std::vector<int16_t> tone = qv::SynthesizeTone(11025, 4000, 440.0, 0.5);
    qv::GsmAudioEncoder encoder;
    // 275 * 160 is 44,000 of the tone's 44,100 samples, hence the computed duration of about 3.99
    // s below.
    std::vector<uint8_t> payload = encoder.Encode(std::span(tone).first(275 * 160), 12345678);
    Decode(state, payload, 0, 1, 0, 275.0 * 160 / 11025);
}

}  // namespace

BENCHMARK(BM_Plain);
BENCHMARK(BM_Delta);
BENCHMARK(BM_PlainHalfRate);
BENCHMARK(BM_Gsm);
BENCHMARK_MAIN();
