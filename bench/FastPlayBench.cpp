// SPDX-License-Identifier: GPL-3.0-or-later
// Fast play through the whole window: a run at x4, x8 and x16 of a recording at 25 pictures
// a second, 640 x 480 and 160 x 120. Reports the pace the shown pictures reach as a share of
// the recorded pace times the speed (1.0: the speed shown is the speed played), and how many
// pictures a second were drawn.

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <string>

#include "engine/Player.h"
#include "support/VideoRecording.h"
#if __has_include("ui/main/MainDialog.h")
#include <QPushButton>

#include "ui/main/MainDialog.h"
#include "ui/widgets/PictureWidget.h"
#else  // the layout before the window's code moved into subfolders, for a build to compare
#include "ui/ControlIds.h"
#include "ui/MainDialog.h"
#include "ui/PictureWidget.h"
#endif

namespace qv::bench {
namespace {

constexpr int kPictures = 2500;  // 100 s at 40 ms: more than 4 s at x16
constexpr uint32_t kDeltaMs = 40;
constexpr auto kSettle = std::chrono::milliseconds(500);
constexpr auto kMeasured = std::chrono::milliseconds(3000);

// Clicks the play (true) or stop button.
void Press(MainDialog& dialog, bool play) {
#if __has_include("ui/main/MainDialog.h")
    dialog
        .findChild<QPushButton*>(play ? QStringLiteral("playButton") : QStringLiteral("stopButton"))
        ->click();
#else
    dialog.Command(play ? ids::kPlayButton : ids::kStopButton);
#endif
}

void PumpFor(std::chrono::milliseconds span) {
    QEventLoop loop;
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    loop.exec();
}

template <class Condition>
void PumpUntil(Condition condition) {
    while (!condition()) {
        PumpFor(std::chrono::milliseconds(1));
    }
}

std::string RecordingPath(int resolutionCode) {
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("qv-fast-play-" + std::to_string(resolutionCode) + ".msd"))
                                 .string();
    if (!std::filesystem::exists(file)) {
        test::WriteVideoRecording(file, resolutionCode, kPictures, kDeltaMs);
    }
    return file;
}

void BM_FastPlay(benchmark::State& state) {
    const int resolutionCode = static_cast<int>(state.range(0));
    const double rate = static_cast<double>(state.range(1));
    MainDialog dialog({1, 0, {RecordingPath(resolutionCode)}}, "/usr/bin/quenvista");
    dialog.show();
    PumpUntil([&] { return dialog.PlayerObject() != nullptr; });
    Press(dialog, false);
    PumpUntil([&] { return dialog.PlayerObject()->State() == 0 && !dialog.IsPlaying(); });

    double recordedMs = 0;
    double wallMs = 0;
    double drawn = 0;
    for (auto _ : state) {
        Press(dialog, true);
        dialog.PlayerObject()->SetRate(rate);
        PumpFor(kSettle);
        const uint32_t fromMs = dialog.SliderPositionMs();
        const int drawnBefore = dialog.Picture()->DrawCount();
        const auto start = std::chrono::steady_clock::now();
        PumpFor(kMeasured);
        const uint32_t toMs = dialog.SliderPositionMs();
        wallMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        recordedMs += toMs - fromMs;
        drawn += dialog.Picture()->DrawCount() - drawnBefore;
        state.PauseTiming();
        Press(dialog, false);
        PumpUntil([&] { return dialog.PlayerObject()->State() == 0 && !dialog.IsPlaying(); });
        Press(dialog, false);  // back to the start
        PumpFor(std::chrono::milliseconds(100));
        state.ResumeTiming();
    }
    state.counters["pace_of_speed"] = recordedMs / wallMs / rate;
    state.counters["speed_reached"] = recordedMs / wallMs;
    state.counters["drawn_per_s"] = drawn * 1000.0 / wallMs;
}
BENCHMARK(BM_FastPlay)
    ->ArgNames({"resolution", "speed"})
    ->ArgsProduct({{0, 2}, {4, 8, 16}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
}  // namespace qv::bench
