// SPDX-License-Identifier: GPL-3.0-or-later
// A whole recording decoded through a PictureSource on the caller's thread, against the
// same through a Player's run at rate 0.0 on a host that takes every picture at once (as
// msdtool frames runs it), each from the open to the last picture.

#include <benchmark/benchmark.h>

#include <string>

#include "BenchRecordings.h"
#include "engine/HeadlessHost.h"
#include "engine/PictureSource.h"
#include "engine/Player.h"
#include "platform/EngineEvents.h"
#include "support/TempDir.h"

namespace qv::bench {
namespace {

// 20 s at 25 pictures a second in groups of 10.
constexpr uint32_t kPictures = 500;

// The value doubles as the slot in Recording's array of paths, so a further entry needs a larger
// array there.
enum class Index { kScanned, kRevision2 };

// Writes a recording on the first request for its index and hands back the stored path afterwards,
// so both benchmarks read the same file. They call it before their timing loop, which keeps the
// writing out of the measured time.
const std::string& Recording(Index index) {
    static test::TempDir folder;
    static std::string paths[2];
    std::string& path = paths[static_cast<int>(index)];
    if (path.empty()) {
        path = folder.File(index == Index::kScanned ? "scanned.msd" : "revision2.msd");
        // 500 pictures 40 ms apart make the 20 s. The two recordings share group, length and
        // revision and differ only in name and companions, so a gap between their timings comes
        // from the index.
        if (!WriteRepeatedGroup(path, SyntheticGroup(10), kPictures, 40, '2',
                                index == Index::kScanned ? kNoCompanions : kWriteCompanions)) {
            FixtureFailed("the recording could not be written");
        }
    }
    return path;
}

void SourceWholeRecording(benchmark::State& state, Index index) {
    const std::string& path = Recording(index);
    for (auto _ : state) {
        PictureSource::OpenFailure why;
        const auto source = PictureSource::Open(path, {}, why);
        SourcePicture picture;
        uint32_t shown = 0;
        if (source && source->SeekTo(0)) {
            while (source->Next(picture) == PictureSource::Step::kPicture) {
                shown += picture.shown ? 1 : 0;
            }
        }
        // The loop above ends at the first step that is not a picture, whatever the cause, and a
        // failed open or seek leaves the count at 0. Only the full 500 shows a complete pass.
        if (shown != kPictures) {
            state.SkipWithError("not every picture was shown");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}
BENCHMARK_CAPTURE(SourceWholeRecording, scanned, Index::kScanned)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(SourceWholeRecording, revision2, Index::kRevision2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void PlayerWholeRecording(benchmark::State& state, Index index) {
    const std::string& path = Recording(index);
    for (auto _ : state) {
        HeadlessHost host;
        host.WithoutSoundDevice();
        Player player{&host};
        uint32_t shown = 0;
        host.SetFrameObserver([&shown](const FrameSlot& slot) { shown += slot.noPicture ? 0 : 1; });
        player.SetRate(0.0);
        // The order matters: Init, Open, Play, then a wait of at most 60 s. The count is compared
        // last, once the run has reported its end, because until then pictures may still be
        // arriving.
        if (!player.Init() || player.Open(path) != 1 || player.Play(0) != 1 ||
            host.WaitForRunEnd(60 * 1000) != EngineEvent::kRunFinished || shown != kPictures) {
            state.SkipWithError("the run did not show every picture");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}
// Wall-clock time, since this thread spends the run waiting and its own CPU time would miss the
// work done elsewhere.
BENCHMARK_CAPTURE(PlayerWholeRecording, scanned, Index::kScanned)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(PlayerWholeRecording, revision2, Index::kRevision2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace qv::bench

BENCHMARK_MAIN();
