// SPDX-License-Identifier: GPL-3.0-or-later
// msdtool verify and export of a one-hour 640 x 480 recording, and the WAV export of an
// hour of GSM sound, on 1, 8 and 16 workers; the y4m export's work without its file, and
// what writing its bytes into one file takes alone.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BenchRecordings.h"
#include "jobs/ParallelRun.h"
#include "jobs/Y4mExport.h"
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
constexpr uint32_t kExportEndMs = 300000;
constexpr const char* kExportEnd = "300000";
// The frames of those five minutes (times 0 to 300,000 ms) and the bytes of each.
constexpr uint64_t kExportFrames = kExportEndMs / kDeltaMs + 1;
constexpr size_t kFrameBytes = sizeof "FRAME\n" - 1 + kWidth * kHeight * 3 / 2;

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

double ChildrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& time) { return time.tv_sec + time.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The y4m export of the first five minutes; with cpuTime the iteration's time is the CPU
// time the command used (user and system) instead of the wall clock.
void ExportY4m(benchmark::State& state, bool cpuTime) {
    const std::string& hour = HourRecording();
    const std::string jobs = std::to_string(state.range(0));
    const std::string out = Folder().File("out.y4m");
    for (auto _ : state) {
        const double cpuBefore = ChildrenCpuSeconds();
        if (!RunMsdtool("export " + hour + " " + out + " --end " + kExportEnd + " -j " + jobs)) {
            state.SkipWithError("export failed");
            return;
        }
        if (cpuTime) {
            state.SetIterationTime(ChildrenCpuSeconds() - cpuBefore);
        }
        state.PauseTiming();
        std::filesystem::remove(out);
        std::filesystem::remove(out + ".timestamps");
        state.ResumeTiming();
    }
}

void ParallelExportY4m(benchmark::State& state) {
    ExportY4m(state, false);
}
BENCHMARK(ParallelExportY4m)->Apply(OnWorkers)->Arg(15);

// As many workers as this machine's CPUs against one: the CPU time must not grow with
// workers that only wait for the file.
void ParallelExportY4mCpu(benchmark::State& state) {
    ExportY4m(state, true);
}
BENCHMARK(ParallelExportY4mCpu)
    ->ArgName("jobs")
    ->Arg(1)
    ->Arg(15)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kSecond)
    ->UseManualTime();

// The export's run with every picture brought to the frame on its worker, as the export
// does, and nothing written: decoding and formatting alone.
void ParallelFormatY4m(benchmark::State& state) {
    const std::string& hour = HourRecording();
    const int jobs = static_cast<int>(state.range(0));
    std::vector<Y4mFramer> framers(static_cast<size_t>(jobs));
    for (Y4mFramer& framer : framers) {
        if (!framer.Allocate(kWidth, kHeight)) {
            state.SkipWithError("no memory for the frames");
            return;
        }
    }
    for (auto _ : state) {
        JobObserver silent;
        ParallelRun run(hour, SecurityCode{}, jobs, silent);
        std::string reason;
        if (!run.Open(reason) ||
            run.Run(
                0, kExportEndMs,
                [&](const PictureContext& context, const SourcePicture& picture, PictureResult&) {
                    return !picture.shown || framers[static_cast<size_t>(context.worker)].Draw(
                                                 PlanesOf(picture.planes));
                },
                [](const PictureResult&) { return true; }) != PictureRun::End::kFinished) {
            state.SkipWithError("the run failed");
            return;
        }
    }
}
BENCHMARK(ParallelFormatY4m)->Apply(OnWorkers);

// The export's bytes (its frames; the header aside) into one new file in the export's
// folder, made durable as the export's commit makes it: by one writer in order, or by 8
// writers each at its frames' places, as the export's workers write them.
void WriteFloor(benchmark::State& state) {
    const int writers = static_cast<int>(state.range(0));
    const std::string path = Folder().File("floor.y4m");
    std::vector<uint8_t> frame(kFrameBytes, 128);
    for (auto _ : state) {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        bool written = fd >= 0;
        std::vector<std::thread> threads;
        std::vector<char> failed(static_cast<size_t>(writers), 0);
        for (int w = 0; w < writers && written; ++w) {
            threads.emplace_back([&, w] {
                for (uint64_t i = static_cast<uint64_t>(w); i < kExportFrames; i += writers) {
                    if (pwrite(fd, frame.data(), frame.size(),
                               static_cast<off_t>(i * kFrameBytes)) !=
                        static_cast<ssize_t>(frame.size())) {
                        failed[static_cast<size_t>(w)] = 1;
                        return;
                    }
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        written =
            written && std::memchr(failed.data(), 1, failed.size()) == nullptr && fsync(fd) == 0;
        if (fd >= 0) {
            close(fd);
        }
        state.PauseTiming();
        std::filesystem::remove(path);
        state.ResumeTiming();
        if (!written) {
            state.SkipWithError("the file could not be written");
            return;
        }
    }
}
BENCHMARK(WriteFloor)
    ->ArgName("writers")
    ->Arg(1)
    ->Arg(8)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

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
