// SPDX-License-Identifier: GPL-3.0-or-later
// Indexing a long recording against one plain sequential read of the same file: the
// scan reads only packet headers, so it should cost little more than reading the bytes.
// Two recordings of 1,000,000 packets: header-sized packets (12-byte video payloads, the
// hardest case: every byte read is a header) and packets with 200-byte payloads. And a
// 60-minute 640 x 480 recording of the synthetic scene at 80 ms a picture (45,000 packets
// of about 32 KB, 1.46 GB), whose scan against a read of its headers' worth of bytes
// shows that the sections in between are not read. And 270,000 packets of 7.8 KB (2.1
// GB), whose scan is set against the plainest walk over its headers: one positional read
// of each header in turn.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "container/PacketHeader.h"
#include "container/RecordingIndex.h"
#include "util/File.h"
#include "writer/MsdWriter.h"

namespace qv {
namespace {

constexpr uint32_t kPackets = 1'000'000;
constexpr uint32_t kHourPackets = 45'000;
constexpr size_t kHourPayload = 32'450;
constexpr uint32_t kSmallPackets = 270'000;
constexpr size_t kSmallPayload = 7'756;  // 7,800-byte packets

constexpr uint32_t PacketsOf(size_t payloadBytes) {
    return payloadBytes == kHourPayload    ? kHourPackets
           : payloadBytes == kSmallPayload ? kSmallPackets
                                           : kPackets;
}

// A writer-made recording of PacketsOf(payloadBytes) video packets, written once per run.
class BenchRecording {
  public:
    explicit BenchRecording(size_t payloadBytes) : packets(PacketsOf(payloadBytes)) {
        path = (std::filesystem::temp_directory_path() /
                ("quenvista-index-bench-" + std::to_string(getpid()) + "-" +
                 std::to_string(payloadBytes) + ".msd"))
                   .string();
        MsdWriter writer(WriterOptions::VideoRecording(3, '2'));
        const std::vector<uint8_t> payload(payloadBytes, 0x5A);
        const uint32_t deltaMs = packets == kHourPackets ? 80 : 40;

        for (uint32_t i = 0; i < packets; ++i) {
            const uint8_t attributes =
                i % 25 == 0 ? kTableModeKeep : kVideoRelative | kTableModeKept;
            writer.AddVideoPacket(i == 0 ? 0 : deltaMs, attributes, payload);
        }
        File file;
        written = writer.Finish(path) && file.Open(path) && ReadMsdHeader(file.Get(), header) &&
                  FileSizeOf(path, size);
    }
    ~BenchRecording() {
        std::error_code error;
        std::filesystem::remove(path, error);
    }

    uint32_t packets;
    std::string path;
    MsdHeader header;
    uint64_t size = 0;
    bool written = false;
};

template <size_t PayloadBytes>
BenchRecording& Recording() {
    static BenchRecording recording(PayloadBytes);
    return recording;
}

template <size_t PayloadBytes>
void IndexBuildOf(benchmark::State& state) {
    BenchRecording& recording = Recording<PayloadBytes>();
    if (!recording.written) {
        state.SkipWithError("the recording could not be written");
        return;
    }
    RecordingIndex index;
    for (auto _ : state) {
        MsdHeader header = recording.header;
        if (!index.Build(recording.path, header) || index.PacketCount() != recording.packets) {
            state.SkipWithError("the index could not be built");
            return;
        }
        benchmark::DoNotOptimize(index.Packets().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * recording.size));
}

// Reads the first `bytes` of the recording (all of it when 0) in 1 MB pieces, as cat does.
template <size_t PayloadBytes, bool HeadersOnly = false>
void SequentialReadOf(benchmark::State& state) {
    BenchRecording& recording = Recording<PayloadBytes>();
    if (!recording.written) {
        state.SkipWithError("the recording could not be written");
        return;
    }
    const uint64_t bytes =
        HeadersOnly ? uint64_t{recording.packets} * PacketHeader::kSize : recording.size;
    std::vector<uint8_t> buffer(1 << 20);
    for (auto _ : state) {
        File file;
        if (!file.Open(recording.path)) {
            state.SkipWithError("the recording could not be opened");
            return;
        }
        uint64_t total = 0;
        size_t got = 0;
        while (total < bytes &&
               (got = std::fread(buffer.data(), 1, std::min<uint64_t>(buffer.size(), bytes - total),
                                 file.Get())) > 0) {
            total += got;
            benchmark::DoNotOptimize(buffer.data());
        }
        if (total != bytes) {
            state.SkipWithError("short read");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// Follows the chain of headers with one positional read of 44 bytes each, on one thread:
// what reading the headers alone costs without knowing where they lie.
template <size_t PayloadBytes>
void PreadHeaderWalkOf(benchmark::State& state) {
    BenchRecording& recording = Recording<PayloadBytes>();
    if (!recording.written) {
        state.SkipWithError("the recording could not be written");
        return;
    }
    for (auto _ : state) {
        const int fd = open(recording.path.c_str(), O_RDONLY | O_CLOEXEC);
        uint8_t bytes[PacketHeader::kSize];
        uint64_t offset = recording.header.FirstPacketOffset();
        uint32_t walked = 0;
        while (walked < recording.packets &&
               pread(fd, bytes, sizeof bytes, static_cast<off_t>(offset)) ==
                   static_cast<ssize_t>(sizeof bytes)) {
            PacketHeader header;
            ParsePacketHeader(std::span<const uint8_t, PacketHeader::kSize>(bytes), header);
            offset += header.packetSize;
            ++walked;
        }
        if (fd >= 0) {
            close(fd);
        }
        if (walked != recording.packets) {
            state.SkipWithError("the walk fell short");
            return;
        }
    }
}

BENCHMARK_TEMPLATE(IndexBuildOf, 12)->Name("IndexBuild")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(SequentialReadOf, 12)->Name("SequentialRead")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(IndexBuildOf, 200)
    ->Name("IndexBuild/payload:200")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(SequentialReadOf, 200)
    ->Name("SequentialRead/payload:200")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(IndexBuildOf, kHourPayload)
    ->Name("IndexBuild/hour")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(SequentialReadOf, kHourPayload, true)
    ->Name("HeaderBytesRead/hour")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(IndexBuildOf, kSmallPayload)
    ->Name("IndexBuild/small")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(PreadHeaderWalkOf, kSmallPayload)
    ->Name("PreadHeaderWalk/small")
    ->Unit(benchmark::kMillisecond);

// Keeps the real time per iteration of every benchmark (the median when repeated) so main
// can print the ratios.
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

    void PrintRatio(const std::string& index, const std::string& read, uint32_t packets,
                    uint64_t (*fileBytes)()) const {
        const auto indexTime = secondsPerIteration.find(index);
        const auto readTime = secondsPerIteration.find(read);
        if (indexTime != secondsPerIteration.end() && readTime != secondsPerIteration.end()) {
            std::printf("%s %.2f ms, %s %.2f ms, index/read %.2f (%u packets, %llu bytes)\n",
                        index.c_str(), indexTime->second * 1e3, read.c_str(),
                        readTime->second * 1e3, indexTime->second / readTime->second, packets,
                        static_cast<unsigned long long>(fileBytes()));
        }
    }

  private:
    std::map<std::string, double> secondsPerIteration;
};

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    qv::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("IndexBuild", "SequentialRead", qv::kPackets,
                        [] { return qv::Recording<12>().size; });
    reporter.PrintRatio("IndexBuild/payload:200", "SequentialRead/payload:200", qv::kPackets,
                        [] { return qv::Recording<200>().size; });
    reporter.PrintRatio("IndexBuild/hour", "HeaderBytesRead/hour", qv::kHourPackets,
                        [] { return qv::Recording<qv::kHourPayload>().size; });
    reporter.PrintRatio("IndexBuild/small", "PreadHeaderWalk/small", qv::kSmallPackets,
                        [] { return qv::Recording<qv::kSmallPayload>().size; });
    benchmark::Shutdown();
    return 0;
}
