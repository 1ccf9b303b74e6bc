// SPDX-License-Identifier: GPL-3.0-or-later
// Key-frame and difference-frame decoding against the design's floor: the permutation
// scatter alone, one table lookup and one store per sample. Each decode runs twice: through
// the code tables (the decoder's way) and by the walk through the code tree one node per
// bit with runs written one sample at a time (the reference, the decoding before tables).

#include <benchmark/benchmark.h>

#include <span>

#include "BenchRecordings.h"
#include "video/RunFill.h"
#include "video/ScanOrder.h"
#include "video/TileGrid.h"

namespace qv::bench {
namespace {

constexpr int kPlanes = 3;

void ScatterPlain(std::span<const uint32_t> order, const uint8_t* values, uint8_t* plane) {
    for (size_t i = 0; i < order.size(); ++i) {
        plane[order[i]] = values[i];
    }
}

using Scatter = void (*)(std::span<const uint32_t>, const uint8_t*, uint8_t*);

// A plane's samples in the order its walk visits them.
std::vector<uint8_t> InWalkOrder(std::span<const uint32_t> walk,
                                 const std::vector<uint8_t>& plane) {
    std::vector<uint8_t> values(walk.size());
    for (size_t i = 0; i < walk.size(); ++i) {
        values[i] = plane[walk[i]];
    }
    return values;
}

struct KeyFrameCase {
    CodedPicture picture;
    DecoderPlanes planes;
};

KeyFrameCase& KeyFrame(bool noise) {
    static KeyFrameCase cases[2];
    KeyFrameCase& chosen = cases[noise ? 1 : 0];
    if (chosen.picture.payload.empty()) {
        VideoEncoder encoder;
        chosen.picture = GroupKeyFrame(encoder, noise ? NoisePicture(kWidth, kHeight, 1)
                                                      : SyntheticPicture(kWidth, kHeight, 0));
    }
    return chosen;
}

void KeyFrameDecode(benchmark::State& state, bool noise, bool nodeWalk) {
    KeyFrameCase& key = KeyFrame(noise);
    key.planes.decoder.UseNodeWalk(nodeWalk);
    for (auto _ : state) {
        if (key.planes.Decode(key.picture) != 1) {
            state.SkipWithError("the key frame did not decode");
            return;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["payload_bytes"] = static_cast<double>(key.picture.payload.size());
}
BENCHMARK_CAPTURE(KeyFrameDecode, synthetic, false, false);
BENCHMARK_CAPTURE(KeyFrameDecode, noise, true, false);
BENCHMARK_CAPTURE(KeyFrameDecode, synthetic_node_walk, false, true);
BENCHMARK_CAPTURE(KeyFrameDecode, noise_node_walk, true, true);

// The key frame's scatter without any decoding: Y through the luma walk, U and V through
// the chroma walk, each sample's value read from a stream in walk order.
void ScatterFloor(benchmark::State& state, Scatter scatter) {
    ScanOrder luma;
    ScanOrder chroma;
    if (!luma.Build(kWidth, kHeight) || !chroma.Build(kWidth / 2, kHeight / 2)) {
        state.SkipWithError("no scan order");
        return;
    }
    const YuvPicture& shown = KeyFrame(false).picture.shown;
    std::span<const uint32_t> walks[kPlanes] = {luma.Entries(), chroma.Entries(), chroma.Entries()};
    std::vector<uint8_t> values[kPlanes];
    std::vector<uint8_t> planes[kPlanes];
    for (int p = 0; p < kPlanes; ++p) {
        values[p] = InWalkOrder(walks[p], shown.Plane(p));
        planes[p].resize(shown.Plane(p).size());
    }
    for (auto _ : state) {
        for (int p = 0; p < kPlanes; ++p) {
            scatter(walks[p], values[p].data(), planes[p].data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(ScatterFloor, plain, &ScatterPlain);
// Eight walk entries loaded ahead of their eight stores: the decoder's own scatter.
BENCHMARK_CAPTURE(ScatterFloor, batched, &ScatterValues);

// A difference frame in the middle of a group of the synthetic scene, decoded after the
// pictures before it, so its reference is what playback would hold.
constexpr int kDifferenceFrame = 5;

struct DifferenceCase {
    std::vector<CodedPicture> group = SyntheticGroup(kDifferenceFrame + 1);
    DecoderPlanes planes;

    DifferenceCase() { planes.DecodeAll(group); }
    const CodedPicture& Target() const { return group.back(); }
};

DifferenceCase& Difference() {
    static DifferenceCase difference;
    return difference;
}

void DifferenceFrameDecode(benchmark::State& state, bool nodeWalk) {
    DifferenceCase& difference = Difference();
    difference.planes.decoder.UseNodeWalk(nodeWalk);
    for (auto _ : state) {
        if (difference.planes.Decode(difference.Target()) != 1) {
            state.SkipWithError("the difference frame did not decode");
            return;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["payload_bytes"] = static_cast<double>(difference.Target().payload.size());
}
BENCHMARK_CAPTURE(DifferenceFrameDecode, tables, false);
BENCHMARK_CAPTURE(DifferenceFrameDecode, node_walk, true);

// A difference frame of noise after a key frame of noise: every tile is coded anew, with
// a run per sample.
void NoiseDifferenceFrameDecode(benchmark::State& state, bool nodeWalk) {
    static const std::vector<CodedPicture> pair = [] {
        VideoEncoder encoder;
        std::vector<CodedPicture> coded;
        coded.push_back(GroupKeyFrame(encoder, NoisePicture(kWidth, kHeight, 1)));
        coded.push_back(Coded(encoder.EncodeDifferenceFrame(NoisePicture(kWidth, kHeight, 2),
                                                            DifferenceFrameOptions{})));
        return coded;
    }();
    DecoderPlanes planes;
    planes.DecodeAll(pair);
    planes.decoder.UseNodeWalk(nodeWalk);
    for (auto _ : state) {
        if (planes.Decode(pair.back()) != 1) {
            state.SkipWithError("the difference frame did not decode");
            return;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["payload_bytes"] = static_cast<double>(pair.back().payload.size());
}
BENCHMARK_CAPTURE(NoiseDifferenceFrameDecode, tables, false);
BENCHMARK_CAPTURE(NoiseDifferenceFrameDecode, node_walk, true);

// The same floor through the tile tables of every tile the decoder writes (all of them:
// unchanged tiles are copied from the reference too).
void TileScatterFloor(benchmark::State& state) {
    TileGrid grid;
    if (!grid.Build(kWidth, kHeight)) {
        state.SkipWithError("no tile grid");
        return;
    }
    const YuvPicture& shown = Difference().Target().shown;
    std::vector<std::vector<uint8_t>> values[kPlanes];
    std::vector<uint8_t> planes[kPlanes];
    for (int p = 0; p < kPlanes; ++p) {
        for (uint32_t t = 0; t < grid.Tiles(); ++t) {
            values[p].push_back(
                InWalkOrder(p == 0 ? grid.Luma(t) : grid.Chroma(t), shown.Plane(p)));
        }
        planes[p].resize(shown.Plane(p).size());
    }
    for (auto _ : state) {
        for (int p = 0; p < kPlanes; ++p) {
            for (uint32_t t = 0; t < grid.Tiles(); ++t) {
                ScatterValues(p == 0 ? grid.Luma(t) : grid.Chroma(t), values[p][t].data(),
                              planes[p].data());
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(TileScatterFloor);

}  // namespace
}  // namespace qv::bench

BENCHMARK_MAIN();
