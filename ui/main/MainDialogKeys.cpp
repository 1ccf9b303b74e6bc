// SPDX-License-Identifier: GPL-3.0-or-later
// The key map and the wheel.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <memory>

#include "container/CaptureTime.h"
#include "container/RecordingCheck.h"
#include "engine/Player.h"
#include "review/GoTo.h"
#include "review/KeyTable.h"
#include "review/Readout.h"
#include "review/SpeedLadder.h"
#include "ui/desktop/UserSettings.h"
#include "ui/main/DialogMenus.h"
#include "ui/main/MainDialog.h"
#include "ui/main/QtKeyPress.h"
#include "ui/widgets/ActivityStrip.h"
#include "ui/widgets/HoverPreview.h"
#include "ui/widgets/PictureWidget.h"
#include "util/TimeText.h"

namespace qv {

namespace {

// Turns key presses, wheel notches and tooltip requests into commands for playback, display and
// marks. A press on a control passes the event filter first, is looked up together with the focus
// and window state, and runs as a command; a key without a command goes on to the control.
// Relative moves are worked out here as a clamped target time before the transport gets them.
// Steps of a held key pass through a shared state that can keep one waiting until the event loop
// has dealt with the queued repeats.
constexpr int kNoticeMs = 2000;
const char* const kReadoutsSetting = "readouts/shown";

// With Shift, many layouts report Greater and Less for the Period and Comma keys. Both forms
// count, so that a release is recognised even if Shift changed while the key was down.
bool IsStepKey(int qtKey) {
    return qtKey == Qt::Key_Period || qtKey == Qt::Key_Greater || qtKey == Qt::Key_Comma ||
           qtKey == Qt::Key_Less;
}

// The rows of the main window's bindings, as the key table orders them.
std::vector<std::pair<QString, QString>> KeyPanelRows() {
    std::vector<std::pair<QString, QString>> rows;
    for (const KeyBinding& binding : KeyTable()) {
        if (binding.keys != nullptr && AppliesIn(binding.where, KeyWhere::kMainWindow)) {
            // Translated at each call under the context "KeyTable", so the rows follow the
            // translation installed at that time.
            rows.emplace_back(QCoreApplication::translate("KeyTable", binding.keys),
                              QCoreApplication::translate("KeyTable", binding.help));
        }
    }
    return rows;
}

}  // namespace

// --- set-up ---------------------------------------------------------------------------

void MainDialog::SetUpKeys() {
    readoutsShown = ReadSetting(QString::fromLatin1(kReadoutsSetting), true).toBool();
    // Starting a running QTimer again begins its interval anew, so this one timer serves
    // successive notices, each with its full 2000 ms.
    noticeTimer.setSingleShot(true);
    noticeTimer.setInterval(kNoticeMs);
    connect(&noticeTimer, &QTimer::timeout, this, [this] {
        notice.clear();
        UpdateReadouts();
    });
    // The focused control sees a key first: every control hands its keys to the map.
    for (QWidget* control : controls->All()) {
        control->installEventFilter(this);
    }
    UpdateReadouts();
}

// --- keys -----------------------------------------------------------------------------

KeyFocus MainDialog::FocusContext() const {
    const QWidget* focused = QApplication::focusWidget();
    // Qt gives null when no widget of this application has the keyboard focus.
    if (focused == nullptr) {
        return KeyFocus::kOther;
    }
    if (focused == controls->CodeEdit()) {
        return KeyFocus::kCodeBox;
    }
    if (focused == controls->Slider()) {
        return KeyFocus::kSlider;
    }
    if (focused == controls->HistoryList()) {
        return KeyFocus::kHistoryList;
    }
    return KeyFocus::kOther;
}

// The result is also the event filter's answer: true keeps the key from the control, false leaves
// it to the control, which is how ordinary typing still reaches the code box.
bool MainDialog::HandleKey(QKeyEvent* event) {
    // The same key can mean different things, so the lookup gets the focus, the full screen state
    // and whether the key panel is open, all as they are at this press.
    const KeyContext context{FocusContext(), layout->SizeMode() == DialogLayout::kFullScreen,
                             Picture()->KeyPanelShown()};
    const KeyCommand command = CommandForKey(PressOf(*event), context);
    if (command == KeyCommand::kNone) {
        return false;
    }
    RunKeyCommand(command, event->isAutoRepeat());
    return true;
}

void MainDialog::RunKeyCommand(KeyCommand command, bool repeat) {
    // Signed and 64 bits wide, so that negating it for kFirstPicture gives a true negative number.
    const int64_t duration = player ? player->Header().durationMs : 0;
    switch (command) {
        case KeyCommand::kNone:
            break;
        case KeyCommand::kPlayPause:
            if (transport) {
                IsPlaying() ? transport->Pause() : transport->Play();
            }
            break;
        case KeyCommand::kStepForward:
            KeyStep(1, repeat);
            break;
        case KeyCommand::kStepBack:
            KeyStep(-1, repeat);
            break;
        case KeyCommand::kStepForward10:
            KeyStep(10, repeat);
            break;
        case KeyCommand::kStepBack10:
            KeyStep(-10, repeat);
            break;
        case KeyCommand::kForward5s:
            MoveBy(kShortMoveMs);
            break;
        case KeyCommand::kBack5s:
            MoveBy(-kShortMoveMs);
            break;
        case KeyCommand::kForward60s:
            MoveBy(kLongMoveMs);
            break;
        case KeyCommand::kBack60s:
            MoveBy(-kLongMoveMs);
            break;
        case KeyCommand::kFirstPicture:
            // One more than the whole duration, so that MoveBy clamps to 0 from wherever it
            // starts: at 4000 of 10000 ms, 4000 - 10001 is -6001, which becomes 0.
            MoveBy(-duration - 1);
            break;
        case KeyCommand::kLastPicture:
            // Overshoots on purpose: 4000 + 10001 is clamped to 10000, and when idle MoveBy takes
            // the last picture if none lies at or after that time.
            MoveBy(duration + 1);
            break;
        case KeyCommand::kSlower:
            // Without a player kNormal only fills the argument, since ChangeSpeed then returns at
            // once. The same holds for the next three speed commands.
            ChangeSpeed(speed::Slower(player ? player->Rate() : speed::kNormal));
            break;
        case KeyCommand::kFaster:
            ChangeSpeed(speed::Faster(player ? player->Rate() : speed::kNormal));
            break;
        case KeyCommand::kSlightlySlower:
            ChangeSpeed(speed::SlightlySlower(player ? player->Rate() : speed::kNormal));
            break;
        case KeyCommand::kSlightlyFaster:
            ChangeSpeed(speed::SlightlyFaster(player ? player->Rate() : speed::kNormal));
            break;
        case KeyCommand::kNormalSpeed:
            ChangeSpeed(speed::kNormal);
            break;
        case KeyCommand::kToggleFullScreen:
            ToggleFullScreen();
            break;
        case KeyCommand::kLeaveFullScreen:
            ApplyLayout(layout->PreviousSizeMode());
            break;
        case KeyCommand::kApplyCode:
            ApplySecurityCode();
            break;
        case KeyCommand::kSaveStill:
            SaveStill();
            break;
        case KeyCommand::kToggleReadouts:
            ToggleReadouts();
            break;
        case KeyCommand::kGoTo:
            GoTo();
            break;
        case KeyCommand::kShowKeys:
            ShowKeyPanel();
            break;
        case KeyCommand::kNextStretch:
            JumpToStretch(true);
            break;
        case KeyCommand::kPreviousStretch:
            JumpToStretch(false);
            break;
        case KeyCommand::kOpen:
            history->AddFileDialog();
            break;
        case KeyCommand::kQuit:
            Quit(2);
            break;
        case KeyCommand::kEnterQuit:
        case KeyCommand::kEscapeQuit:
            // With quitKeys off nothing happens, yet the key counts as handled, because HandleKey
            // has already found a command for it.
            if (quitKeys) {
                Quit(command == KeyCommand::kEnterQuit ? 1 : 2);
            }
            break;
        case KeyCommand::kCloseKeyPanel:
            Picture()->SetKeyPanel({}, {});
            break;
        case KeyCommand::kZoomIn:
        case KeyCommand::kZoomOut:
        case KeyCommand::kZoomWhole:
        case KeyCommand::kContrastDown:
        case KeyCommand::kContrastUp:
        case KeyCommand::kBrightnessDown:
        case KeyCommand::kBrightnessUp:
        case KeyCommand::kGammaDown:
        case KeyCommand::kGammaUp:
        case KeyCommand::kNeutralDisplay:
            RunDisplayCommand(command);
            break;
        case KeyCommand::kMarkIn:
        case KeyCommand::kMarkOut:
        case KeyCommand::kToggleLoop:
        case KeyCommand::kAddBookmark:
        case KeyCommand::kPreviousBookmark:
        case KeyCommand::kNextBookmark:
        case KeyCommand::kShowBookmarks:
            RunMarkCommand(command);
            break;
    }
}

bool MainDialog::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
            return HandleKey(static_cast<QKeyEvent*>(event));
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            // A held key sends auto-repeat releases between its repeated presses. Only the real
            // release may end the hold, or each repeat would look like a new press.
            if (IsStepKey(key->key()) && !key->isAutoRepeat()) {
                heldStep.Release();
            }
            return false;
        }
        case QEvent::Wheel:
            // WheelSteps returns true on every path, so the slider never gets the wheel event and
            // cannot scroll by itself. Over other controls the event passes through.
            return watched == controls->Slider() && WheelSteps(static_cast<QWheelEvent*>(event));
        case QEvent::ToolTip:
            // Swallows the tooltip where the hover preview is in charge, so that the two do not
            // appear together.
            if (hoverPreview->Covers(watched)) {
                return true;
            }
            if (watched == controls->Slider()) {
                const QPoint at = static_cast<QHelpEvent*>(event)->pos();
                QToolTip::showText(controls->Slider()->mapToGlobal(at), SliderToolTip(at.x()),
                                   controls->Slider());
                return true;
            }
            if (watched == controls->Strip()) {
                QWidget* strip = controls->Strip();
                const QPoint at = static_cast<QHelpEvent*>(event)->pos();
                // The strip's x is converted to the slider's first, so that one time lookup serves
                // both; the strip's own tooltip follows on a second line.
                QToolTip::showText(
                    strip->mapToGlobal(at),
                    SliderToolTip(SliderXOfStrip(at.x())) + QStringLiteral("\n") + strip->toolTip(),
                    strip);
                return true;
            }
            return false;
        default:
            return false;
    }
}

void MainDialog::KeyStep(int count, bool repeat) {
    if (!transport) {
        return;
    }
    // Press decides what becomes of the key: a count to run now, or 0 when there is nothing to run
    // at once, in which case a step may be left waiting.
    const int now = heldStep.Press(count, repeat);
    if (now != 0 && transport->Step(now)) {
        ShowNotice(StepNotice(now, tr("コマ送り").toStdString()));
    }
    if (heldStep.Waiting()) {
        // After the repeats already queued: they only replace the step that waits.
        QTimer::singleShot(0, this, &MainDialog::TakeWaitingStep);
    }
}

// Each press that leaves a step waiting queues one of these calls, so several may arrive; 0 means
// that nothing is left to run. The transport is checked again because the event loop has run in
// between.
void MainDialog::TakeWaitingStep() {
    const int step = heldStep.TakeWaiting();
    if (step != 0 && transport && transport->Step(step)) {
        ShowNotice(StepNotice(step, tr("コマ送り").toStdString()));
    }
}

// One picture per notch over the picture or the slider, while no run is under way.
bool MainDialog::WheelSteps(QWheelEvent* event) {
    // Integer division cuts toward zero: less than a whole notch gives 0 and takes no step.
    const int notches = event->angleDelta().y() / kWheelNotch;
    if (notches == 0 || !transport || IsPlaying()) {
        return true;
    }
    // Steps one by one instead of asking for the whole count, so that a refused step ends the loop
    // while those before it stand. Three notches with two pictures left move by two.
    for (int i = 0; i < std::abs(notches); ++i) {
        const int step = notches > 0 ? 1 : -1;
        if (!transport->Step(step)) {
            break;
        }
        ShowNotice(StepNotice(step, tr("コマ送り").toStdString()));
    }
    return true;
}

void MainDialog::wheelEvent(QWheelEvent* event) {
    if (InsidePicture(event->globalPosition().toPoint())) {
        // Ctrl turns the wheel from stepping into zooming. Either way the event is accepted here;
        // outside the picture the base class decides.
        if (event->modifiers().testFlag(Qt::ControlModifier)) {
            WheelZoom(event);
        } else {
            WheelSteps(event);
        }
        event->accept();
        return;
    }
    QDialog::wheelEvent(event);
}

// Idle, a move lands on the first picture at or after the new time (the last picture past
// the end); during a run the run starts again there at its speed.
void MainDialog::MoveBy(int64_t deltaMs) {
    if (!player || !transport || !EntryLoaded()) {
        return;
    }
    const int64_t duration = player->Header().durationMs;
    // During a run the player's position counts, as the time last shown is the starting point only
    // when idle.
    const int64_t from = IsPlaying() ? player->PositionMs() : shownTimeMs;
    // Added and clamped in 64 bits before narrowing: 3000 ms moved by -5000 gives -2000 and so 0,
    // where unsigned arithmetic would wrap to a huge time.
    uint32_t target = static_cast<uint32_t>(std::clamp<int64_t>(from + deltaMs, 0, duration));
    if (!player->IsVideo()) {
        // A sound recording moves only during a run; when idle the request ends here without a
        // notice.
        if (IsPlaying()) {
            MoveToTime(target, SeekNotice(target));
        }
        return;
    }
    // With pictures at 0, 1000 and 2000 ms, a target of 1200 becomes 2000, and 2500 falls back to
    // the last picture, also 2000. Until the timeline is ready the clamped time is used as it is.
    if (!IsPlaying() && timelineReady && !timeline.Pictures().empty()) {
        const size_t picture =
            timeline.FirstAtOrAfter(target).value_or(timeline.Pictures().size() - 1);
        target = timeline.Pictures()[picture].timeMs;
    }
    MoveToTime(target, SeekNotice(target));
}

// Relies on the transport being there; MoveBy and JumpToBookmark check it before they call.
void MainDialog::MoveToTime(uint32_t ms, const std::string& noticeText) {
    transport->MoveTo(ms);
    ShowNotice(noticeText);
}

void MainDialog::ChangeSpeed(double rate) {
    if (!player) {
        return;
    }
    if (!player->IsVideo()) {
        ShowNotice(tr("音声の録画は ×1 でのみ再生します").toStdString());
        return;
    }
    // Chosen while paused, it is the speed of the next Play.
    transport->ChooseRate(rate);
    paceMeter.Restart();
    ShowNotice(rate == speed::kNormal ? "×1" : speed::Text(rate));
}

void MainDialog::ToggleFullScreen() {
    ApplyLayout(layout->SizeMode() == DialogLayout::kFullScreen ? layout->PreviousSizeMode()
                                                                : DialogLayout::kFullScreen);
}

void MainDialog::ShowKeyPanel() {
    Picture()->SetKeyPanel(KeyPanelRows(), tr("何かキーを押すと閉じます。"));
}

// --- readouts -------------------------------------------------------------------------

void MainDialog::ToggleReadouts() {
    readoutsShown = !readoutsShown;
    std::string reason;
    // The switch has already happened and holds even if it cannot be stored; a failed write only
    // adds a notice with the reason.
    if (!WriteSetting(QString::fromLatin1(kReadoutsSetting), readoutsShown, reason)) {
        ShowNotice(
            tr("設定を保存できません: %1").arg(QString::fromStdString(reason)).toStdString());
    }
    UpdateReadouts();
}

}  // namespace qv
