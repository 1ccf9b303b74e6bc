// SPDX-License-Identifier: GPL-3.0-or-later
// The shared clock drives the panes: each tick moves it and asks each pane for its picture.
#include "ui/compare/CompareWindow.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "jobs/CompareSound.h"
#include "review/SpeedLadder.h"
#include "ui/compare/ComparePane.h"
#include "ui/compare/CompareSoundBar.h"
#include "ui/compare/CompareStill.h"
#include "ui/main/QtKeyPress.h"
#include "ui/widgets/PictureWidget.h"

namespace qv {

void CompareWindow::Tick() {
    const auto now = std::chrono::steady_clock::now();
    const double elapsedMs = std::chrono::duration<double, std::milli>(now - lastTick).count();
    lastTick = now;
    if (!playing) {
        return;
    }
    const CompareClock::Span span = clock.Union();
    if (rate == 0.0) {
        // As fast as the panes draw: the next change once every pane has its picture.
        if (PanesIdle() && !clock.StepAll(+1)) {
            Pause();
            return;
        }
    } else {
        playheadMs += elapsedMs * rate;
        const int64_t instant = static_cast<int64_t>(std::floor(playheadMs));
        if (instant >= span.endMs) {
            clock.SetTime(span.endMs);
            Pause();
            return;
        }
        clock.SetTime(instant);
    }
    Present();
}

void CompareWindow::Present() {
    const auto now = std::chrono::steady_clock::now();
    for (size_t i = 0; i < panes.size(); ++i) {
        const CompareClock::View view = clock.ViewOf(i);
        const std::optional<size_t> want = view.showing == CompareClock::Showing::kPicture
                                               ? std::optional(view.picture)
                                               : std::nullopt;
        if (want == requested[i]) {
            continue;
        }
        requested[i] = want;
        // A picture is due when the clock reached it, not when this tick came.
        auto due = now;
        if (want && playing && rate > 0.0) {
            const int64_t since =
                clock.Now() - clock.Placement(i).Pictures()[*want].clockMs - clock.Offset(i);
            due -= std::chrono::microseconds(static_cast<int64_t>(since * 1000.0 / rate));
        }
        panes[i]->Decoder().Show(want, due);
    }
    UpdateReadouts();
    UpdateSlider();
    FollowSound();
}

}  // namespace qv
