// SPDX-License-Identifier: GPL-3.0-or-later
// A rate-0.0 run of a 640 x 480 recording through the whole window: the renderer must keep
// up without the UI thread's queue or the memory growing. Reports pictures presented and
// drawn per second, the UI thread's share of one CPU, the growth of the resident set and how
// long the end-of-run message waited behind the queue.

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/Player.h"
#include "support/VideoRecording.h"
#include "ui/main/MainDialog.h"
#include "ui/widgets/PictureWidget.h"

namespace qv::bench {
namespace {

constexpr int kPictures = 300;

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double ResidentMegabytes() {
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

// Runs the event loop until the condition holds, looking every millisecond; the UI thread
// sleeps in between, so its CPU time is the window's own.
template <class Condition>
void PumpUntil(Condition condition) {
    if (condition()) {
        return;
    }
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (condition()) {
            loop.quit();
        }
    });
    check.start(1);
    loop.exec();
}

const std::string& RecordingPath() {
    static const std::string path = [] {
        const std::string file =
            (std::filesystem::temp_directory_path() / "qv-window-bench.msd").string();
        test::WriteVideoRecording(file, 0, kPictures, 40);
        return file;
    }();
    return path;
}

void BM_FastForwardThroughTheWindow(benchmark::State& state) {
    MainDialog dialog({1, 0, {RecordingPath()}}, "/usr/bin/quenvista");
    dialog.show();
    PumpUntil([&] { return dialog.PlayerObject() != nullptr; });
    dialog.findChild<QPushButton*>(QStringLiteral("stopButton"))->click();
    PumpUntil([&] { return dialog.PlayerObject()->State() == 0 && !dialog.IsPlaying(); });

    double drawn = 0;
    double seconds = 0;
    double uiCpu = 0;
    double endLatencyMs = 0;
    const double residentBefore = ResidentMegabytes();
    for (auto _ : state) {
        const int drawnBefore = dialog.Picture()->DrawCount();
        const double cpuBefore = ThreadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        dialog.findChild<QPushButton*>(QStringLiteral("fastForwardButton"))->click();
        PumpUntil([&] { return dialog.PlayerObject()->State() == 0; });
        const auto runEnded = std::chrono::steady_clock::now();
        PumpUntil([&] { return !dialog.IsPlaying(); });
        const auto handled = std::chrono::steady_clock::now();
        uiCpu += ThreadCpuSeconds() - cpuBefore;
        seconds += std::chrono::duration<double>(runEnded - start).count();
        endLatencyMs += std::chrono::duration<double, std::milli>(handled - runEnded).count();
        drawn += dialog.Picture()->DrawCount() - drawnBefore;
        // The renderer's last times may still be queued behind the rewind: the next run
        // starts from the slider, so let it come back to 0 first.
        state.PauseTiming();
        const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
        PumpUntil([&] { return std::chrono::steady_clock::now() > settle; });
        PumpUntil([&] { return dialog.SliderPositionMs() == 0; });
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["presented_per_s"] = kPictures * runs / seconds;
    state.counters["drawn_per_s"] = drawn / seconds;
    state.counters["ui_cpu_share"] = uiCpu / seconds;
    state.counters["end_latency_ms"] = endLatencyMs / runs;
    state.counters["rss_growth_mb"] = ResidentMegabytes() - residentBefore;
}
BENCHMARK(BM_FastForwardThroughTheWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace qv::bench
