// SPDX-License-Identifier: GPL-3.0-or-later
// A hover preview anywhere in a one-hour 640 x 480 recording at 25 pictures a second, in
// each index mode: the time from the request (the pointer coming to rest) to the small
// picture being ready, over random positions; median and worst against the 50 ms goal.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "BenchRecordings.h"
#include "StillScene.h"
#include "engine/PreviewDecoder.h"
#include "support/TempDir.h"
#include "support/WaitingPreviews.h"

namespace qv::bench {
namespace {

constexpr uint32_t kDeltaMs = 40;
constexpr uint32_t kPictures = 3600 * 1000 / kDeltaMs;
constexpr uint32_t kDurationMs = (kPictures - 1) * kDeltaMs;
constexpr int kPositions = 300;
constexpr double kGoalMs = 50;

test::TempDir& Folder() {
    static test::TempDir folder;
    return folder;
}

enum class Index { kScanned, kRevision1, kRevision2 };

const std::string& HourRecording(Index index) {
    static std::string paths[3];
    std::string& path = paths[static_cast<int>(index)];
    if (path.empty()) {
        const char revision = index == Index::kRevision1 ? '1' : '2';
        const uint32_t companions = index == Index::kScanned ? kNoCompanions : kWriteCompanions;
        path = Folder().File("hover" + std::to_string(static_cast<int>(index)) + ".msd");
        if (!WriteRepeatedGroup(path, StillSceneGroup(), kPictures, kDeltaMs, revision,
                                companions)) {
            FixtureFailed("the one-hour recording could not be written");
        }
    }
    return path;
}

bool Shown(test::WaitingPreviews& previews, uint32_t ms) {
    const std::optional<PreviewPicture> picture = previews.At(ms);
    return picture && picture->shown;
}

// One iteration: kPositions requests, each made once the one before is ready, at uniformly
// random times (the same ones in every mode). The recording is open before the first.
void HoverPreview(benchmark::State& state, Index index) {
    const std::string& path = HourRecording(index);
    test::WaitingPreviews previews;
    previews.decoder.Open(path, {});
    if (!Shown(previews, 0)) {
        state.SkipWithError("the first preview shows no picture");
        return;
    }
    std::vector<double> latencies;
    for (auto _ : state) {
        std::mt19937 random(20270103);
        std::uniform_int_distribution<uint32_t> anywhere(0, kDurationMs);
        latencies.clear();
        for (int i = 0; i < kPositions; ++i) {
            const uint32_t ms = anywhere(random);
            const auto start = std::chrono::steady_clock::now();
            if (!Shown(previews, ms)) {
                state.SkipWithError("a preview shows no picture");
                return;
            }
            latencies.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
    }
    std::sort(latencies.begin(), latencies.end());
    const double median = latencies[latencies.size() / 2];
    const double worst = latencies.back();
    state.counters["median_ms"] = median;
    state.counters["worst_ms"] = worst;
    state.SetLabel(std::to_string(kPositions) + " positions; goal " +
                   std::to_string(static_cast<int>(kGoalMs)) +
                   " ms: " + (worst <= kGoalMs ? "met" : "MISSED"));
}
BENCHMARK_CAPTURE(HoverPreview, scanned, Index::kScanned)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(HoverPreview, revision1, Index::kRevision1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(HoverPreview, revision2, Index::kRevision2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace qv::bench

BENCHMARK_MAIN();
