// SPDX-License-Identifier: GPL-3.0-or-later
// The Player's single-picture seek deep into a one-hour recording, its held steps forward
// and back, and its rate-0.0 run, against decoding the same pictures alone or each other.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchRecordings.h"
#include "engine/HeadlessHost.h"
#include "engine/Player.h"
#include "platform/EngineEvents.h"
#include "presentation/FrameRenderer.h"
#include "presentation/RendererHost.h"
#include "support/TempDir.h"

namespace qv::bench {
namespace {

// One hour at 5 pictures a second in groups of 10 (a key frame every 2 s): 18,000
// pictures, about 290 MB per recording.
constexpr uint32_t kHourDeltaMs = 200;
constexpr uint32_t kHourPictures = 3600 * 1000 / kHourDeltaMs;
constexpr int kGroupPictures = 10;
// 50 minutes in, the sixth picture of its group: a difference frame.
constexpr int kTargetInGroup = 5;
constexpr uint32_t kDeepMs = 3000 * 1000 + kTargetInGroup * kHourDeltaMs;

const std::vector<CodedPicture>& Group() {
    static const std::vector<CodedPicture> group = SyntheticGroup(kGroupPictures);
    return group;
}

test::TempDir& Folder() {
    static test::TempDir folder;
    return folder;
}

// A picture control that throws the drawn bitmaps away.
struct DiscardingSurface : PictureSurface {
    void Draw(const uint8_t*, int32_t, int32_t, int32_t, int32_t) override {}
    void Clear(int32_t, int32_t) override {}
};

// The window's part without a window: the Player's host, and the host of a FrameRenderer
// that takes every published picture as the dialog's renderer does (copy, conversion),
// so the publishing throttle sees the consumer it waits for.
class WindowlessHost : public HeadlessHost, public RendererHost {
  public:
    FrameRing& Ring() override { return HeadlessHost::Ring(); }
    void Notify(EngineEvent event, uint32_t timeMs) override {
        if (event != EngineEvent::kFrameTime) {
            HeadlessHost::Notify(event, timeMs);
        }
    }
    // As the dialog: the picture stays waiting until the renderer takes it.
    void FramePublished(const FrameSlot&) override {}
    int32_t SizeMode() const override { return 0; }
    int32_t ScreenWidth() const override { return 1920; }
    int32_t ScreenHeight() const override { return 1080; }
    PictureSurface* PictureControl() override { return &surface; }

  private:
    DiscardingSurface surface;
};

// A Player that has opened one recording, with its renderer running.
struct OpenPlayer {
    WindowlessHost host;
    FrameRenderer renderer{&host};
    Player player{&host};

    explicit OpenPlayer(const std::string& path) {
        if (!renderer.Init() || !player.Init() || player.Open(path) != 1) {
            FixtureFailed("the Player did not open the recording");
        }
    }
};

enum class Index { kScanned, kRevision1, kRevision2 };

OpenPlayer& HourRecording(Index index) {
    static std::unique_ptr<OpenPlayer> players[3];
    std::unique_ptr<OpenPlayer>& player = players[static_cast<int>(index)];
    if (!player) {
        const char revision = index == Index::kRevision1 ? '1' : '2';
        const uint32_t companions = index == Index::kScanned ? kNoCompanions : kWriteCompanions;
        const std::string path =
            Folder().File("hour" + std::to_string(static_cast<int>(index)) + ".msd");
        if (!WriteRepeatedGroup(path, Group(), kHourPictures, kHourDeltaMs, revision, companions)) {
            FixtureFailed("the one-hour recording could not be written");
        }
        player = std::make_unique<OpenPlayer>(path);
    }
    return *player;
}

void SeekDeep(benchmark::State& state, Index index) {
    Player& player = HourRecording(index).player;
    for (auto _ : state) {
        if (player.SeekToTime(kDeepMs) != 1 || player.PositionMs() != kDeepMs) {
            state.SkipWithError("the seek did not show the target picture");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(SeekDeep, scanned, Index::kScanned)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SeekDeep, revision1, Index::kRevision1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SeekDeep, revision2, Index::kRevision2)->Unit(benchmark::kMillisecond);

// A held '.' or ',' from 50 minutes in: one step per iteration, each picture shown before
// the next step, as the window takes a held key. At the start (or the end) it seeks back.
void HeldStep(benchmark::State& state, Index index, int direction) {
    Player& player = HourRecording(index).player;
    if (player.SeekToTime(kDeepMs) != 1) {
        state.SkipWithError("the seek did not show the start picture");
        return;
    }
    for (auto _ : state) {
        if ((direction > 0 ? player.StepForward(1) : player.StepBack(1)) != 1) {
            state.PauseTiming();
            const int seek = player.SeekToTime(kDeepMs);
            state.ResumeTiming();
            if (seek != 1) {
                state.SkipWithError("the step and the seek back both failed");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(HeldStep, forward_scanned, Index::kScanned, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HeldStep, back_scanned, Index::kScanned, -1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HeldStep, forward_revision1, Index::kRevision1, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HeldStep, back_revision1, Index::kRevision1, -1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HeldStep, forward_revision2, Index::kRevision2, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HeldStep, back_revision2, Index::kRevision2, -1)->Unit(benchmark::kMillisecond);

// The seek's target decoded by itself, its group's earlier pictures already decoded.
void DecodeTargetAlone(benchmark::State& state) {
    static DecoderPlanes planes;
    const std::span<const CodedPicture> group = Group();
    planes.DecodeAll(group.first(kTargetInGroup));
    for (auto _ : state) {
        if (planes.Decode(group[kTargetInGroup]) != 1) {
            state.SkipWithError("the target did not decode");
            return;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DecodeTargetAlone)->Unit(benchmark::kMillisecond);

// Ten groups at 25 pictures a second, played as fast as they decode.
constexpr uint32_t kRunPictures = 100;

void RateZeroRun(benchmark::State& state) {
    static OpenPlayer* opened = [] {
        const std::string path = Folder().File("run.msd");
        if (!WriteRepeatedGroup(path, Group(), kRunPictures, 40, '2', kNoCompanions)) {
            FixtureFailed("the run recording could not be written");
        }
        return new OpenPlayer(path);
    }();
    opened->player.SetRate(0.0);
    for (auto _ : state) {
        if (opened->player.Play(0) != 1 ||
            opened->host.WaitForRunEnd(60 * 1000) != EngineEvent::kRunFinished) {
            state.SkipWithError("the run did not finish");
            return;
        }
        opened->player.MarkIdle();
    }
    state.SetItemsProcessed(state.iterations() * kRunPictures);
}
BENCHMARK(RateZeroRun)->Unit(benchmark::kMillisecond)->UseRealTime();

// The run's pictures decoded one after another from memory.
void DecodeSamePictures(benchmark::State& state) {
    static DecoderPlanes planes;
    const std::vector<CodedPicture>& group = Group();
    for (auto _ : state) {
        for (uint32_t i = 0; i < kRunPictures; ++i) {
            if (planes.Decode(group[i % group.size()]) != 1) {
                state.SkipWithError("a picture did not decode");
                return;
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRunPictures);
}
BENCHMARK(DecodeSamePictures)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv::bench

BENCHMARK_MAIN();
