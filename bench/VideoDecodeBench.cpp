/*
 * Times the decoding of 640 x 480 key and difference frames, and beside it the bare memory stores
 * such decodes cannot avoid, as floors to compare with. Pictures are encoded in memory before each
 * timed loop, so encoding is not measured. The decode benchmarks pass the payload through a
 * Decoding, which holds the planes and validity state between calls. The floors skip the decoder:
 * one replays the runs of a key frame in scan order, the other walks the tiles of a difference
 * frame. The scenes, quiet or noisy, show how the cost depends on content.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "video/ScanOrder.h"
#include "video/TileGrid.h"
#include "video/VideoDecoder.h"
#include "writer/SyntheticSource.h"
#include "writer/VideoEncoder.h"
#include "writer/VideoSectionWriter.h"

namespace {

using qv::YuvPicture;

constexpr uint32_t kWidth = 640, kHeight = 480;

struct NoKeys : qv::CodeKeySource {
    int32_t CodeKeyY() const override { return 0; }
    int32_t CodeKeyU() const override { return 0; }
    int32_t CodeKeyV() const override { return 0; }
};

// The two scenes: the synthetic source (long runs, a little noise) and noise everywhere
// (a run per sample, the most symbols and run codes).
YuvPicture Scene(bool noise, uint32_t frame) {
    return noise ? qv::NoisePicture(kWidth, kHeight, frame)
                 : qv::SyntheticPicture(kWidth, kHeight, frame);
}

// A decoder with the planes of a 640 x 480 recording.
struct Decoding {
    // Declared ahead of the decoder because members are initialised in declaration order and the
    // decoder's constructor is given the keys.
    NoKeys keys;
    qv::VideoDecoder decoder{keys, 3 * kWidth* kHeight, kWidth, kHeight};
    YuvPicture reference{kWidth, kHeight}, output{kWidth, kHeight};
    // Kept here and not in Decode, so that successive calls work on the same validity state, as
    // the frames of one recording do.
    int32_t tablesValid = 0;
    std::array<int32_t, qv::kMaxTiles> tileValid{};

    Decoding() {
        decoder.Prepare();
        // The initialiser above leaves the entries at 0; this marks each tile valid before the
        // first difference frame.
        tileValid.fill(1);
    }
    // Unpacks the attribute bits as a caller reading a recording would: the table mode is masked
    // out, the relative bit becomes 0 or 1, and the inter bit chooses the difference path, the one
    // that also needs tileValid. The decoder's result is passed on, and the benchmarks take 1 as
    // success.
    int Decode(const qv::EncodedVideo& encoded) {
        qv::VideoFrameInfo info;
        info.payloadLength = static_cast<uint32_t>(encoded.payload.size());
        info.tableMode = encoded.videoAttributes & qv::kTableModeMask;
        info.relative = (encoded.videoAttributes & qv::kVideoRelative) ? 1 : 0;
        if (encoded.videoAttributes & qv::kVideoInter) {
            return decoder.DecodeDifferenceFrame(reference.y.data(), reference.u.data(),
                                                 reference.v.data(), output.y.data(),
                                                 output.u.data(), output.v.data(), info,
                                                 encoded.payload.data(), tileValid, tablesValid);
        }
        return decoder.DecodeKeyFrame(reference.y.data(), reference.u.data(), reference.v.data(),
                                      output.y.data(), output.u.data(), output.v.data(), info,
                                      encoded.payload.data(), tablesValid);
    }
};

void CountPictures(benchmark::State& state) {
    // kIsRate divides the count by the elapsed time: 1,000 iterations in 2 seconds are reported as
    // 500 pictures a second.
    state.counters["pictures_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void KeyFrameDecode(benchmark::State& state, bool noise) {
    qv::VideoEncoder encoder;
    const auto key = encoder.EncodeKeyFrame(Scene(noise, 0), {.tableMode = qv::kTableModeKeep});
    Decoding decoding;
    for (auto _ : state) {
        if (decoding.Decode(*key) != 1) {
            state.SkipWithError("the key frame did not decode");
            break;
        }
        // Makes the compiler assume memory is read here, so the stores into the planes cannot be
        // dropped as unused.
        benchmark::ClobberMemory();
    }
    CountPictures(state);
}

void DifferenceFrameDecode(benchmark::State& state, bool noise) {
    qv::VideoEncoder encoder;
    const auto key = encoder.EncodeKeyFrame(Scene(noise, 0), {.tableMode = qv::kTableModeKeep});
    // Must follow the key frame on the same encoder, since frame 1 is coded as a change from the
    // picture that encoder holds.
    const auto difference = encoder.EncodeDifferenceFrame(Scene(noise, 1), {});
    Decoding decoding;
    // Fills the reference planes outside the timing; a difference frame has nothing to build on
    // without them. The loop then applies the same difference repeatedly, without restoring the
    // planes in between.
    decoding.Decode(*key);
    for (auto _ : state) {
        if (decoding.Decode(*difference) != 1) {
            state.SkipWithError("the difference frame did not decode");
            break;
        }
        benchmark::ClobberMemory();
    }
    CountPictures(state);
}

// The runs of every plane of a key frame, for the floors: what is left of a decode once
// the symbols and run lengths are known.
struct KeyRuns {
    // One chroma order, 320 x 240, serves both chroma planes.
    qv::ScanOrder luma, chroma;
    std::array<qv::PlaneRuns, 3> runs;

    explicit KeyRuns(const YuvPicture& picture) {
        luma.Build(kWidth, kHeight);
        chroma.Build(kWidth / 2, kHeight / 2);
        for (int p = 0; p < 3; ++p) {
            // Samples are appended in scan order, not row by row, because ScatterFloor steps
            // through the same order when it writes the runs back.
            for (uint32_t s : Order(p)) {
                runs[p].Append(picture.Plane(p)[s]);
            }
        }
    }
    std::span<const uint32_t> Order(int plane) const {
        return (plane == 0 ? luma : chroma).Entries();
    }
};

// One indexed store per sample, and the block copy to the output.
void ScatterFloor(benchmark::State& state, bool noise, bool batched) {
    const KeyRuns key(Scene(noise, 0));
    YuvPicture reference(kWidth, kHeight), output(kWidth, kHeight);
    for (auto _ : state) {
        for (int p = 0; p < 3; ++p) {
            const uint32_t* order = key.Order(p).data();
            uint8_t* plane = reference.Plane(p).data();
            // The order pointer is not reset between runs: each run continues at the scan position
            // where the last one ended.
            for (size_t r = 0; r < key.runs[p].lengths.size(); ++r) {
                const uint8_t value = key.runs[p].values[r];
                uint32_t n = key.runs[p].lengths[r];
                if (batched) {
                    // A run of 19 takes two rounds of eight here and leaves 3 for the loop below;
                    // unbatched, that loop writes all 19. The eight indices are loaded before the
                    // first store because a byte store may alias them, which would force the
                    // compiler to reload each.
                    for (; n >= 8; n -= 8, order += 8) {
                        const uint32_t i0 = order[0], i1 = order[1], i2 = order[2], i3 = order[3],
                                       i4 = order[4], i5 = order[5], i6 = order[6], i7 = order[7];
                        plane[i0] = value, plane[i1] = value, plane[i2] = value;
                        plane[i3] = value, plane[i4] = value, plane[i5] = value;
                        plane[i6] = value, plane[i7] = value;
                    }
                }
                for (; n > 0; --n) {
                    plane[*order++] = value;
                }
            }
            std::memcpy(output.Plane(p).data(), plane, reference.Plane(p).size());
        }
        benchmark::ClobberMemory();
    }
    CountPictures(state);
}

// The stores of the tiles a difference frame writes, through the tile tables, with the
// change values known: the floor of DifferenceFrameDecode.
void TileScatterFloor(benchmark::State& state, bool noise) {
    qv::VideoEncoder encoder;
    // The encoded key frame itself is not needed; the call gives the encoder the reference that
    // the next lines copy and code against.
    encoder.EncodeKeyFrame(Scene(noise, 0), {.tableMode = qv::kTableModeKeep});
    // Copied between the two encodes, so it holds the picture after the key frame, whatever the
    // second encode does to the encoder.
    const YuvPicture reference = encoder.Reference();
    const auto difference = encoder.EncodeDifferenceFrame(Scene(noise, 1), {});
    qv::TileGrid grid;
    grid.Build(kWidth, kHeight);
    YuvPicture refPlanes = reference, output(kWidth, kHeight);
    // Points into the payload, so difference has to outlive the loop. The same tile modes apply to
    // all three planes.
    const uint8_t* modes = difference->payload.data() + qv::kDifferenceFrameHeaderBytes + 2;
    for (auto _ : state) {
        for (int p = 0; p < 3; ++p) {
            const uint8_t* target = difference->shown.Plane(p).data();
            uint8_t* ref = refPlanes.Plane(p).data();
            uint8_t* out = output.Plane(p).data();
            for (uint32_t t = 0; t < grid.Tiles(); ++t) {
                const auto walk = p == 0 ? grid.Luma(t) : grid.Chroma(t);
                // A tile of mode 0 stores the target sample in both the reference and the output.
                // Other modes read the reference and write the output alone, with a fixed change
                // of 2 in place of a decoded one. The limit matters near white: 254 + 2 is held at
                // 255, where the cast alone would wrap to 0.
                if (qv::TileMode(modes, t) == 0) {
                    for (uint32_t s : walk) {
                        ref[s] = out[s] = target[s];
                    }
                } else {
                    for (uint32_t s : walk) {
                        out[s] = static_cast<uint8_t>(std::min(255, ref[s] + 2));
                    }
                }
            }
        }
        benchmark::ClobberMemory();
    }
    CountPictures(state);
}

BENCHMARK_CAPTURE(KeyFrameDecode, synthetic, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(KeyFrameDecode, noise, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DifferenceFrameDecode, synthetic, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DifferenceFrameDecode, noise, true)->Unit(benchmark::kMicrosecond);
// The two flags are noise and batched. The synthetic scene runs both ways, to show what batching
// gains on long runs; noise runs batched only.
BENCHMARK_CAPTURE(ScatterFloor, synthetic, false, false)
    ->Name("ScatterFloorPlain/synthetic")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ScatterFloor, synthetic, false, true)
    ->Name("ScatterFloorBatched/synthetic")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ScatterFloor, noise, true, true)
    ->Name("ScatterFloorBatched/noise")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(TileScatterFloor, synthetic, false)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
