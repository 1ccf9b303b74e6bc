// msdtool verify and export of a one-hour 640 x 480 recording, and the WAV export of an
// hour of GSM sound, on 1, 8 and 16 workers.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchRecordings.h"
#include "support/TempDir.h"
#include "writer/AudioStreamWriter.h"

namespace qv::bench {
namespace {

// One hour at 12.5 pictures a second in groups of 25 (a key frame every 2 s): 45,000
// pictures, about 1.6 GB.
constexpr uint32_t kDeltaMs = 80;
constexpr uint32_t kPictures = 3600 * 1000 / kDeltaMs;
constexpr int kGroupPictures = 25;
// The y4m of the whole hour would be 20 GB; the export covers its first five minutes
// (3,750 frames, 1.7 GB) so that it fits in memory.
constexpr const char* kExportEnd = "300000";

test::TempDir& Folder() {
    static test::TempDir folder;
    return folder;
}

const std::string& HourRecording() {
    static const std::string path = [] {
        const std::string hour = Folder().File("hour.msd");
        if (!WriteRepeatedGroup(hour, SyntheticGroup(kGroupPictures), kPictures, kDeltaMs, '2',
                                kWriteCompanions)) {
            FixtureFailed("the one-hour recording could not be written");
        }
        return hour;
    }();
    return path;
}

// One hour of GSM sound at 500 ms a packet (about 6 MB), its rate switching every three
// minutes (20 stretches for the workers), or at 11,025 Hz all through (one stretch).
std::string WriteHourOfSound(bool changing) {
    const std::string hour = Folder().File(changing ? "changing.msd" : "one-rate.msd");
    constexpr uint32_t kHourMs = 3600 * 1000;
    const uint32_t partMs = changing ? 180 * 1000 : kHourMs;
    MsdWriter writer(WriterOptions::AudioRecording());
    AudioStreamOptions options;
    options.coding = AudioCoding::kGsm;
    for (uint32_t doneMs = 0; doneMs < kHourMs; doneMs += partMs) {
        options.firstDelayMs = AddAudioStream(
            writer, SynthesizeTone(options.highRate ? 22050 : 11025, partMs, 440.0, 0.5), options);
        options.highRate = changing && !options.highRate;
    }
    if (!writer.Finish(hour, kWriteCompanions)) {
        FixtureFailed("the hour of sound could not be written");
    }
    return hour;
}

const std::string& HourOfSound(bool changing) {
    if (changing) {
        static const std::string path = WriteHourOfSound(true);
        return path;
    }
    static const std::string path = WriteHourOfSound(false);
    return path;
}

// A whole command takes seconds: one run a repetition, three repetitions, on 1, 8 and 16
// workers.
void OnWorkers(benchmark::internal::Benchmark* bench) {
    bench->ArgName("jobs")
        ->Arg(1)
        ->Arg(8)
        ->Arg(16)
        ->Iterations(1)
        ->Repetitions(3)
        ->Unit(benchmark::kSecond)
        ->UseRealTime();
}

bool RunMsdtool(const std::string& arguments) {
    const std::string line = std::string(QV_MSDTOOL) + " " + arguments + " >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
}

void ParallelVerify(benchmark::State& state) {
    const std::string& hour = HourRecording();
    const std::string jobs = std::to_string(state.range(0));
    for (auto _ : state) {
        if (!RunMsdtool("verify " + hour + " -j " + jobs)) {
            state.SkipWithError("verify failed");
            return;
        }
    }
}
BENCHMARK(ParallelVerify)->Apply(OnWorkers);

void ParallelExportY4m(benchmark::State& state) {
    const std::string& hour = HourRecording();
    const std::string jobs = std::to_string(state.range(0));
    const std::string out = Folder().File("out.y4m");
    for (auto _ : state) {
        if (!RunMsdtool("export " + hour + " " + out + " --end " + kExportEnd + " -j " + jobs)) {
            state.SkipWithError("export failed");
            return;
        }
        state.PauseTiming();
        std::filesystem::remove(out);
        std::filesystem::remove(out + ".timestamps");
        state.ResumeTiming();
    }
}
BENCHMARK(ParallelExportY4m)->Apply(OnWorkers);

void ExportWav(benchmark::State& state, bool changing) {
    const std::string& hour = HourOfSound(changing);
    const std::string jobs = std::to_string(state.range(0));
    const std::string out = Folder().File("out.wav");
    for (auto _ : state) {
        if (!RunMsdtool("export " + hour + " " + out + " -j " + jobs)) {
            state.SkipWithError("export failed");
            return;
        }
        state.PauseTiming();
        std::filesystem::remove(out);
        state.ResumeTiming();
    }
}

void ParallelExportWavChanging(benchmark::State& state) {
    ExportWav(state, true);
}
BENCHMARK(ParallelExportWavChanging)->Apply(OnWorkers);

void ParallelExportWavOneRate(benchmark::State& state) {
    ExportWav(state, false);
}
BENCHMARK(ParallelExportWavOneRate)->Apply(OnWorkers);

}  // namespace
}  // namespace qv::bench

BENCHMARK_MAIN();
