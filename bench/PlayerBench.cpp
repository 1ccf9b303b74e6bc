// The Player's seeks deep inside a one-hour 640 x 480 recording (scanned and companion
// mode) and a full-speed run, which must be bound by decoding, not by sleeping.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/HeadlessHost.h"
#include "engine/Messages.h"
#include "engine/Player.h"
#include "writer/MsdWriter.h"
#include "writer/SyntheticSource.h"
#include "writer/VideoEncoder.h"

namespace qv::bench {
namespace {

constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 480;
// One hour at five pictures a second, in groups of 30 s: a key frame and 149 difference
// frames that each renew one tile and keep the others.
constexpr uint32_t kPictureMs = 200;
constexpr uint32_t kGroupPictures = 150;
constexpr uint32_t kGroups = 120;

// The recordings live as long as the program.
struct FixtureFolder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("quenvista-bench-" + std::to_string(getpid()));
    FixtureFolder() { std::filesystem::create_directories(path); }
    ~FixtureFolder() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
};

const std::filesystem::path& Fixtures() {
    static const FixtureFolder folder;
    return folder.path;
}

std::vector<EncodedVideo> EncodeGroup() {
    VideoEncoder encoder;
    std::vector<EncodedVideo> group;
    group.push_back(
        *encoder.EncodeKeyFrame(SyntheticPicture(kWidth, kHeight, 0), {.tableMode = 21}));
    for (uint32_t j = 1; j < kGroupPictures; ++j) {
        std::array<uint8_t, kMaxTiles> modes{};
        modes.fill(3);
        modes[(j * 7) % kMaxTiles] = 0;
        group.push_back(*encoder.EncodeDifferenceFrame(SyntheticPicture(kWidth, kHeight, j),
                                                       {.forcedModes = modes}));
    }
    return group;
}

// The hour-long recording, with companions ("rev2.msd") and without ("scanned.msd").
const std::filesystem::path& HourRecording(bool withCompanions) {
    static const std::array<std::filesystem::path, 2> paths = [] {
        const std::vector<EncodedVideo> group = EncodeGroup();
        MsdWriter writer(WriterOptions::VideoRecording(0, '2'));
        for (uint32_t g = 0; g < kGroups; ++g) {
            for (const EncodedVideo& picture : group) {
                writer.AddPacket(WriterPacket()
                                     .Delta(kPictureMs)
                                     .Video(picture.videoAttributes, picture.payload)
                                     .Tiles(picture.intraTiles));
            }
        }
        const std::array<std::filesystem::path, 2> written = {Fixtures() / "scanned.msd",
                                                              Fixtures() / "rev2.msd"};
        writer.Finish(written[0].string());
        writer.Finish(written[1].string(), kWriteCompanions);
        return written;
    }();
    return paths[withCompanions ? 1 : 0];
}

// Ten seconds at 25 pictures a second, the encoder choosing every tile's mode.
const std::filesystem::path& MovingRecording() {
    static const std::filesystem::path path = [] {
        VideoEncoder encoder;
        MsdWriter writer(WriterOptions::VideoRecording(0, '2'));
        for (uint32_t i = 0; i < 250; ++i) {
            const EncodedVideo picture =
                i % 50 == 0
                    ? *encoder.EncodeKeyFrame(SyntheticPicture(kWidth, kHeight, i),
                                              {.tableMode = 21})
                    : *encoder.EncodeDifferenceFrame(SyntheticPicture(kWidth, kHeight, i), {});
            writer.AddPacket(WriterPacket()
                                 .Delta(40)
                                 .Video(picture.videoAttributes, picture.payload)
                                 .Tiles(picture.intraTiles));
        }
        const std::filesystem::path written = Fixtures() / "moving.msd";
        writer.Finish(written.string(), kWriteCompanions);
        return written;
    }();
    return path;
}

void BM_SeekDeepInAnHour(benchmark::State& state) {
    const bool withCompanions = state.range(0) != 0;
    const std::string path = HourRecording(withCompanions).string();
    HeadlessHost host;
    Player player(&host);
    if (!player.Init() || !player.Open(path)) {
        state.SkipWithError("cannot open the recording");
        return;
    }
    // Late in groups near the end of the hour: the tiled targets need many suppliers.
    const uint32_t targets[] = {(110 * kGroupPictures + 140) * kPictureMs,
                                (115 * kGroupPictures + 100) * kPictureMs};
    size_t next = 0;
    for (auto _ : state) {
        if (!player.SeekToTime(targets[next])) {
            state.SkipWithError("the seek failed");
            return;
        }
        next = 1 - next;
    }
    state.SetLabel(withCompanions ? "companions (revision 2)" : "scanned");
}
BENCHMARK(BM_SeekDeepInAnHour)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FullSpeedRun(benchmark::State& state) {
    HeadlessHost host;
    Player player(&host);
    if (!player.Init() || !player.Open(MovingRecording().string())) {
        state.SkipWithError("cannot open the recording");
        return;
    }
    player.SetRate(0.0);
    for (auto _ : state) {
        if (!player.Play(0) || host.WaitForRunEnd(600000) != UM_RUN_FINISHED) {
            state.SkipWithError("the run did not finish");
            return;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 250);
    state.SetLabel("640x480 pictures");
}
BENCHMARK(BM_FullSpeedRun)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qv::bench

BENCHMARK_MAIN();
