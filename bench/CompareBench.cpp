// SPDX-License-Identifier: GPL-3.0-or-later
// Four 640 x 480 recordings in the compare window: late pictures per minute at the
// recorded pace, and pictures per second (all panes together) at full speed. Run it on two
// cores with `taskset -c 0,1` to see whether a small machine holds the schedule.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/VideoRecording.h"
#include "ui/compare/ComparePane.h"
#include "ui/compare/CompareWindow.h"

namespace qv::bench {
namespace {

// Plays four recordings side by side in a CompareWindow and reports how many pictures its pane
// decoders showed, delivered late or skipped. Recordings writes the files, PlayThrough runs the
// window over them, and Sum reads the decoders' counts before and after each play. The window is
// driven from the benchmark's own thread, with PumpUntil processing Qt events while it waits. A
// QApplication must exist before PlayThrough creates the window.
constexpr int kPictures = 250;  // ten seconds at 40 ms
constexpr uint32_t kIntervalMs = 40;

const std::vector<std::string>& Recordings() {
    // Written on the first call only, so both benchmarks play the same four files.
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> written;
        for (int i = 0; i < 4; ++i) {
            const std::string file = (std::filesystem::temp_directory_path() /
                                      ("qv-compare-bench-" + std::to_string(i) + ".msd"))
                                         .string();
            test::WriteVideoRecording(file, 0, kPictures, kIntervalMs, kWriteCompanions);
            written.push_back(file);
        }
        return written;
    }();
    return paths;
}

template <class Condition>
void PumpUntil(Condition condition) {
    // There is no time limit, so the condition must be one that event processing or the decoders
    // bring about. The short sleep leaves the cores to other threads between polls.
    while (!condition()) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

ComparePaneDecoder::Counts Sum(const CompareWindow& window) {
    ComparePaneDecoder::Counts sum;
    for (size_t i = 0; i < window.PaneCount(); ++i) {
        const ComparePaneDecoder::Counts counts = window.Pane(i)->Decoder().Taken();
        sum.requested += counts.requested;
        sum.shown += counts.shown;
        sum.late += counts.late;
        sum.skipped += counts.skipped;
    }
    return sum;
}

// One play of the whole span at `rate`; the counters of the panes' decoders over it.
void PlayThrough(benchmark::State& state, double rate) {
    CompareWindow window(Recordings());
    window.show();
    PumpUntil([&] { return window.PanesIdle(); });
    double seconds = 0;
    ComparePaneDecoder::Counts total;
    for (auto _ : state) {
        state.PauseTiming();
        // Rewinding stays outside the timed part. The panes must be idle before the counts are
        // read, or pictures requested by the move would be counted as part of the play.
        window.MoveTo(window.Clock().Union().firstMs);
        PumpUntil([&] { return window.PanesIdle(); });
        const ComparePaneDecoder::Counts before = Sum(window);
        window.SetRate(rate);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        window.Play();
        PumpUntil([&] { return !window.IsPlaying(); });
        // The clock can stop while panes still work on their last pictures; without this second
        // wait those would be missing from the counts below.
        PumpUntil([&] { return window.PanesIdle(); });
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const ComparePaneDecoder::Counts after = Sum(window);
        total.requested += after.requested - before.requested;
        total.shown += after.shown - before.shown;
        total.late += after.late - before.late;
        total.skipped += after.skipped - before.skipped;
    }
    const double minutes = seconds / 60.0;
    // The rates use the wall time summed above. If all 4 * 250 pictures are shown in 10 s, this
    // gives 100 per second.
    state.counters["shown_per_s"] = static_cast<double>(total.shown) / seconds;
    state.counters["late_per_min"] = static_cast<double>(total.late) / minutes;
    state.counters["skipped_per_min"] = static_cast<double>(total.skipped) / minutes;
    state.counters["requested"] = static_cast<double>(total.requested);
}

void BM_CompareFourPanesAtRecordedPace(benchmark::State& state) {
    PlayThrough(state, 1.0);
}
// A fixed count bounds the run: three plays of ten seconds each at the recorded pace.
BENCHMARK(BM_CompareFourPanesAtRecordedPace)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CompareFourPanesFullSpeed(benchmark::State& state) {
    PlayThrough(state, 0.0);
}
BENCHMARK(BM_CompareFourPanesFullSpeed)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace qv::bench
