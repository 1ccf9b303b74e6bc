// SPDX-License-Identifier: GPL-3.0-or-later
// The readouts over the picture, the picture list of the recording and the slider's
// tooltip.
#include <QAccessible>
#include <QSlider>
#include <QStyle>
#include <QToolTip>
#include <algorithm>
#include <chrono>
#include <memory>

#include "container/CaptureTime.h"
#include "container/RecordingCheck.h"
#include "engine/Player.h"
#include "review/Readout.h"
#include "review/SpeedLadder.h"
#include "ui/main/DialogMenus.h"
#include "ui/main/MainDialog.h"
#include "ui/widgets/ActivityStrip.h"
#include "ui/widgets/PictureWidget.h"
#include "ui/widgets/TimeDisplay.h"

namespace qv {

namespace {

// Gathers what the dialog says over the picture and on its slider. UpdateReadouts packs the
// dialog's state into one context for the picture widget; ShowNotice, SetCurrentTime and
// RecordingOpened end by calling it. RecordingOpened resets the state for a new recording and has
// BuildTimeline list its pictures on a worker thread; TimelineBuilt takes the list over on the UI
// thread, matched by a generation number. Until timelineReady is set, the tooltip and the slider's
// description give the time alone.
int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

void MainDialog::ShowNotice(const std::string& text) {
    notice = text;
    noticeTimer.start();
    UpdateReadouts();
}

// With a failure "A" and a notice "B" the line reads "A  /  B"; with only one of them, or both the
// same, the text appears once. The menus' check marks are refreshed here too, once the menus
// exist.
void MainDialog::UpdateReadouts() {
    PictureWidget::ReadoutContext context;
    context.shown = readoutsShown;
    context.running = IsPlaying();
    context.rate = player ? player->Rate() : speed::kNormal;
    context.reachedRate = context.running ? paceMeter.Reached() : 0.0;
    // A failed open's reason stays under the notices of later commands.
    context.notice = openFailure.empty() || notice.empty() || notice == openFailure
                         ? (openFailure.empty() ? notice : openFailure)
                         : openFailure + "  /  " + notice;
    context.soundTime = player && EntryLoaded() && !player->IsVideo();
    context.soundTimeMs = shownTimeMs;
    context.marks = SliderMarksNow();
    context.markStrip = layout->SizeMode() == DialogLayout::kFullScreen && context.marks.Any();
    context.positionMs = shownTimeMs;
    context.clockOffsets = clockOffsets;
    Picture()->SetReadoutContext(context);
    if (menus) {
        menus->Window().readouts->setChecked(readoutsShown);
        menus->Window().quitKeys->setChecked(quitKeys);
    }
    if (menus) {
        menus->Window().smoothZoom->setChecked(Picture()->SmoothZoom());
    }
}

void MainDialog::AcceptDrops(bool accept) {
    setAcceptDrops(accept);
    UpdateReadouts();
}

void MainDialog::SetCurrentTime(uint32_t ms) {
    timeDisplay->SetCurrentTime(ms);
    shownTimeMs = ms;
    if (IsPlaying()) {
        paceMeter.Shown(SteadyMs(), ms);
    } else {
        paceMeter.Restart();
    }
    FollowLoop(ms);
    DescribeSliderValue();
    UpdateReadouts();
}

// A failed open says why until the next command; a good one starts listing its pictures.
void MainDialog::RecordingOpened(const std::string& path, bool opened) {
    noticeTimer.stop();
    notice.clear();
    openFailure = opened ? std::string() : OpenFailureText(path);
    shownTimeMs = 0;
    // On a failed open the && stops before player is used, and the empty path makes BuildTimeline
    // only clear the old list.
    BuildTimeline(opened && player->IsVideo() ? path : std::string());
    LoadMarks(path, opened);
    StartActivity(opened && player->IsVideo() ? path : std::string());
    OpenPreviews();
    UpdateReadouts();
}

void MainDialog::BuildTimeline(const std::string& path) {
    // Assigning to a std::thread that is still joinable ends the program, so the previous build is
    // waited for, which holds up the caller until it is done.
    if (timelineBuilder.joinable()) {
        timelineBuilder.join();
    }
    timeline.Clear();
    timelineReady = false;
    // Counted up even for an empty path, so that a result still queued from the previous recording
    // no longer matches.
    const uint64_t generation = ++timelineGeneration;
    if (path.empty()) {
        return;
    }
    // Copied on this thread, so the builder works from its own header and path and never reads
    // player.
    const MsdHeader header = player->Header();
    timelineBuilder = std::thread([this, path, header, generation] {
        auto built = std::make_unique<PictureTimeline>();
        built->Build(path, header);
        {
            const std::lock_guard guard(builtTimelineLock);
            builtTimeline = std::move(built);
            builtGeneration = generation;
        }
        QMetaObject::invokeMethod(
            this, [this, generation] { TimelineBuilt(generation); }, Qt::QueuedConnection);
    });
}

// On the UI thread: the timeline the builder left, unless a later open superseded it.
void MainDialog::TimelineBuilt(uint64_t generation) {
    std::unique_ptr<PictureTimeline> built;
    {
        const std::lock_guard guard(builtTimelineLock);
        // A call queued for generation 1 that runs after an open made it 2 leaves without touching
        // the new state.
        if (builtGeneration != generation || generation != timelineGeneration) {
            return;
        }
        built = std::move(builtTimeline);
    }
    if (built) {
        timeline = std::move(*built);
        timelineReady = true;
    }
}

// --- the slider -----------------------------------------------------------------------

uint32_t MainDialog::SliderTimeAt(int x) const {
    // With a range of 0 to 1000, a width of 500 and a scale of 10, x = 250 gives value 500 and so
    // 5000 ms.
    const QSlider* slider = controls->Slider();
    const int value =
        QStyle::sliderValueFromPosition(slider->minimum(), slider->maximum(), x, slider->width());
    return static_cast<uint32_t>(value) * timeDisplay->SliderScale();
}

// The strip spans the slider's width, or the screen's in full screen.
int MainDialog::SliderXOfStrip(int x) const {
    // Multiplying first keeps the precision: x = 960 on a strip 1920 wide over a slider 600 wide
    // gives 300. The max keeps a strip of no width from dividing by zero.
    return x * controls->Slider()->width() / std::max(1, controls->Strip()->width());
}

QString MainDialog::SliderToolTip(int x) const {
    const uint32_t ms = SliderTimeAt(x);
    QString text = tr("録画時間 %1").arg(DisplayedTime(ms));
    if (timelineReady) {
        if (const std::optional<size_t> picture = timeline.LastAtOrBefore(ms)) {
            const std::optional<int64_t> seconds = timeline.Pictures()[*picture].captureSeconds;
            text += QStringLiteral("\n") +
                    tr("撮影時刻 %1")
                        .arg(QString::fromStdString(
                            seconds ? CaptureDisplayText(StampOfSeconds(*seconds)) : "—"));
        }
    }
    return text;
}

// The slider says where it stands as the time and the picture number.
void MainDialog::DescribeSliderValue() {
    QString text = tr("再生時間 %1").arg(DisplayedTime(shownTimeMs));
    if (timelineReady && !timeline.Pictures().empty()) {
        // A time before the first picture counts as the first one, so the text never says picture
        // 0.
        const size_t picture = timeline.LastAtOrBefore(shownTimeMs).value_or(0);
        text += tr("、コマ %1 / %2").arg(picture + 1).arg(timeline.Pictures().size());
    }
    QSlider* slider = controls->Slider();
    // Assistive technology is told only when the text differs, not at a repeated call with the
    // same time.
    if (slider->accessibleDescription() != text) {
        slider->setAccessibleDescription(text);
        QAccessibleValueChangeEvent changed(slider, slider->value());
        QAccessible::updateAccessibility(&changed);
    }
}

}  // namespace qv
