// SPDX-License-Identifier: GPL-3.0-or-later
// The activity of a one-hour 640 x 480 recording at 25 pictures a second: measured on 8
// workers against verify on one, the tile-mode estimate warm, and the block comparison of
// one picture alone (its cost beside decoding).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "BenchRecordings.h"
#include "StillScene.h"
#include "container/MsdHeader.h"
#include "engine/ActivityEstimate.h"
#include "presentation/BlockDifference.h"
#include "presentation/CpuPath.h"
#include "support/TempDir.h"
#include "util/File.h"

namespace qv::bench {
namespace {

constexpr uint32_t kDeltaMs = 40;
constexpr uint32_t kPictures = 3600 * 1000 / kDeltaMs;

test::TempDir& Folder() {
    static test::TempDir folder;
    return folder;
}

const std::string& HourRecording() {
    static const std::string path = [] {
        const std::string hour = Folder().File("hour25.msd");
        if (!WriteRepeatedGroup(hour, StillSceneGroup(), kPictures, kDeltaMs, '2',
                                kWriteCompanions)) {
            FixtureFailed("the one-hour recording could not be written");
        }
        return hour;
    }();
    return path;
}

bool RunMsdtool(const std::string& arguments) {
    const std::string line = std::string(QV_MSDTOOL) + " " + arguments + " >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
}

void Whole(benchmark::internal::Benchmark* bench) {
    bench->Iterations(1)->Repetitions(1)->Unit(benchmark::kSecond)->UseRealTime();
}

void ActivityOnEightWorkers(benchmark::State& state) {
    const std::string& hour = HourRecording();
    for (auto _ : state) {
        if (!RunMsdtool("activity " + hour + " --csv -j 8")) {
            state.SkipWithError("activity failed");
            return;
        }
    }
}
BENCHMARK(ActivityOnEightWorkers)->Apply(Whole);

void VerifyOnOneWorker(benchmark::State& state) {
    const std::string& hour = HourRecording();
    for (auto _ : state) {
        if (!RunMsdtool("verify " + hour + " -j 1")) {
            state.SkipWithError("verify failed");
            return;
        }
    }
}
BENCHMARK(VerifyOnOneWorker)->Apply(Whole);

// In the process, after a first walk has the file in the page cache.
void EstimateWarm(benchmark::State& state) {
    const std::string& hour = HourRecording();
    File file;
    MsdHeader header;
    if (!file.Open(hour) || !ReadMsdHeader(file.Get(), header)) {
        state.SkipWithError("header");
        return;
    }
    benchmark::DoNotOptimize(EstimateActivity(hour, header));
    for (auto _ : state) {
        benchmark::DoNotOptimize(EstimateActivity(hour, header));
    }
    state.SetLabel(std::to_string(kPictures) + " pictures");
}
BENCHMARK(EstimateWarm)->Unit(benchmark::kMillisecond)->Iterations(5);

// One 640 x 480 comparison on each path: the measurement's cost on top of a decode.
void CompareOnePicture(benchmark::State& state) {
    const CpuPath path = state.range(0) == 0 ? CpuPath::kGeneric : CpuPath::kAvx2;
    if (!SetCpuPath(path)) {
        state.SkipWithError("the processor lacks the path");
        return;
    }
    const std::vector<CodedPicture> group = SyntheticGroup(2);
    const uint8_t* a = group[0].shown.y.data();
    const uint8_t* b = group[1].shown.y.data();
    for (auto _ : state) {
        benchmark::DoNotOptimize(CompareLuma(a, b, kWidth, kHeight, 8));
    }
    state.SetLabel(path == CpuPath::kGeneric ? "generic" : "avx2");
}
BENCHMARK(CompareOnePicture)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv::bench

BENCHMARK_MAIN();
