// Indexing a long recording against one plain sequential read of the same file: the
// scan reads only packet headers, so it should cost little more than reading the bytes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "container/RecordingIndex.h"
#include "util/File.h"
#include "writer/MsdWriter.h"

namespace qv {
namespace {

constexpr uint32_t kPackets = 1'000'000;

// A writer-made recording of kPackets small video packets, written once per run.
class BenchRecording {
  public:
    BenchRecording() {
        path = (std::filesystem::temp_directory_path() /
                ("quenvista-index-bench-" + std::to_string(getpid()) + ".msd"))
                   .string();
        MsdWriter writer(WriterOptions::VideoRecording(3, '2'));
        const std::vector<uint8_t> payload(12, 0x5A);
        for (uint32_t i = 0; i < kPackets; ++i) {
            const uint8_t attributes =
                i % 25 == 0 ? kTableModeKeep : kVideoRelative | kTableModeKept;
            writer.AddVideoPacket(i == 0 ? 0 : 40, attributes, payload);
        }
        written = writer.Finish(path);
        File file;
        written = written && file.Open(path) && ReadMsdHeader(file.Get(), header) &&
                  FileSizeOf(path, size);
    }
    ~BenchRecording() {
        std::error_code error;
        std::filesystem::remove(path, error);
    }

    std::string path;
    MsdHeader header;
    uint64_t size = 0;
    bool written = false;
};

BenchRecording& Recording() {
    static BenchRecording recording;
    return recording;
}

void IndexBuild(benchmark::State& state) {
    BenchRecording& recording = Recording();
    if (!recording.written) {
        state.SkipWithError("the recording could not be written");
        return;
    }
    RecordingIndex index;
    for (auto _ : state) {
        MsdHeader header = recording.header;
        if (!index.Build(recording.path, header) || index.PacketCount() != kPackets) {
            state.SkipWithError("the index could not be built");
            return;
        }
        benchmark::DoNotOptimize(index.Packets().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * recording.size));
    state.counters["packets"] = kPackets;
}

void SequentialRead(benchmark::State& state) {
    BenchRecording& recording = Recording();
    if (!recording.written) {
        state.SkipWithError("the recording could not be written");
        return;
    }
    std::vector<uint8_t> buffer(1 << 20);
    for (auto _ : state) {
        File file;
        if (!file.Open(recording.path)) {
            state.SkipWithError("the recording could not be opened");
            return;
        }
        uint64_t total = 0;
        size_t got = 0;
        while ((got = std::fread(buffer.data(), 1, buffer.size(), file.Get())) > 0) {
            total += got;
            benchmark::DoNotOptimize(buffer.data());
        }
        if (total != recording.size) {
            state.SkipWithError("short read");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * recording.size));
}

BENCHMARK(IndexBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(SequentialRead)->Unit(benchmark::kMillisecond);

// Keeps the real time per iteration of every benchmark (the median when repeated) so main
// can print the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.iterations > 0 && (median || run.run_type == Run::RT_Iteration)) {
                secondsPerIteration[run.run_name.function_name] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> secondsPerIteration;
};

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    qv::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& times = reporter.secondsPerIteration;
    const auto index = times.find("IndexBuild");
    const auto read = times.find("SequentialRead");
    if (index != times.end() && read != times.end() && read->second > 0) {
        std::printf(
            "index %.2f ms, sequential read %.2f ms, ratio index/read %.2f (%u packets, %llu "
            "bytes)\n",
            index->second * 1e3, read->second * 1e3, index->second / read->second, qv::kPackets,
            static_cast<unsigned long long>(qv::Recording().size));
    }
    benchmark::Shutdown();
    return 0;
}
