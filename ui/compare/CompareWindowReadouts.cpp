// SPDX-License-Identifier: GPL-3.0-or-later
// The readouts of the panes (on each picture's band, hidden and shown again with the main
// window's key), the shared clock's text and the go-to box.
#include <QLabel>

#include "container/CaptureTime.h"
#include "review/GoTo.h"
#include "review/Readout.h"
#include "review/SpeedLadder.h"
#include "ui/compare/ComparePane.h"
#include "ui/compare/CompareWindow.h"

namespace qv {

namespace {

// Writes the text under each pane and the shared time and speed, and carries out the go-to box.
// UpdateReadouts takes everything from the clock, so it can be called after any change without
// preparation. GoTo parses the text, moves the clock, brings the playhead along and lets Present
// refresh panes and readouts. Offsets are shown with their sign, as +40 ms, 0 ms or -40 ms.
QString PaneOffsetText(int64_t offsetMs) {
    return QStringLiteral("%1%2 ms")
        .arg(offsetMs > 0 ? QStringLiteral("+") : QString())
        .arg(offsetMs);
}

}  // namespace

void CompareWindow::UpdateReadouts() {
    for (size_t i = 0; i < panes.size(); ++i) {
        const ComparePlacement& placement = clock.Placement(i);
        const CompareClock::View view = clock.ViewOf(i);
        QStringList lines;
        if (view.showing == CompareClock::Showing::kPicture) {
            const ComparePlacement::Picture& picture = placement.Pictures()[view.picture];
            // Pictures are indexed from 0 but counted from 1 for the user, as in GoTo: index 0 of
            // 250 reads 1 / 250.
            lines << tr("コマ %1 / %2   録画時刻 %3")
                         .arg(view.picture + 1)
                         .arg(placement.Pictures().size())
                         .arg(QString::fromStdString(ClockText(picture.timeMs)));
            // This is the picture's own time without the pane's offset. A picture of 5000 ms with
            // an offset of +200 ms is due at 5200 on the shared clock but still reads as 5000.
            lines << tr("撮影時刻 %1")
                         .arg(picture.captureSeconds
                                  ? QString::fromStdString(InstantText(picture.clockMs))
                                  : tr("なし（録画時刻から推定）"));
        } else {
            lines << (view.showing == CompareClock::Showing::kBeforeFirst
                          ? tr("この時刻にはまだ画像がありません")
                      : view.showing == CompareClock::Showing::kAfterLast
                          ? tr("この時刻にはもう画像がありません")
                          : tr("撮影時刻のある画像がありません"));
        }
        lines << tr("オフセット %1").arg(PaneOffsetText(clock.Offset(i)));
        // With a picture showing, the warning depends on that picture alone; without one it tells
        // whether the clock was set anywhere in the recording.
        const bool clockSet = view.showing == CompareClock::Showing::kPicture
                                  ? placement.Pictures()[view.picture].afterClockSet
                                  : placement.ClockWasSet();
        if (clockSet) {
            lines << tr("録画中に時計が合わせ直されています（撮影時刻を優先）");
        }
        // The lines are handed over even while readouts are hidden; the flag alone decides whether
        // they show.
        panes[i]->SetReadout(lines, readoutsShown);
    }
    const CompareClock::Span span = clock.Union();
    timeLabel->setText(span.empty ? QString() : QString::fromStdString(InstantText(clock.Now())));
    speedLabel->setText(QString::fromStdString(speed::Text(rate)));
}

bool CompareWindow::GoTo(const std::string& text) {
    const GoToParse parsed = ParseGoTo(text);
    bool moved = false;
    if (parsed.refusal == GoToRefusal::kNone) {
        // Pauses as soon as the text is understood, so a target that then cannot be reached still
        // leaves the compare paused. Text that does not parse leaves it playing.
        Pause();
        const GoToRequest& request = parsed.request;
        switch (request.kind) {
            case GoToRequest::Kind::kRecordedTime:
                moved = clock.GoToRecordedTime(selected, request.timeMs);
                break;
            case GoToRequest::Kind::kPictureNumber:
                // Picture 1 is index 0. Number 0 is refused before the subtraction, as there is no
                // index below it.
                moved = request.picture >= 1 && clock.ShowPicture(selected, request.picture - 1);
                break;
            case GoToRequest::Kind::kCaptureTime:
                if (const std::optional<int64_t> seconds = CaptureSecondsOf(request, clock.Now())) {
                    // Whole seconds and the milliseconds are joined here: 12 s and 345 ms give
                    // 12345.
                    clock.SetTime(*seconds * 1000 + request.captureMs);
                    moved = true;
                }
                break;
        }
    }
    if (!moved) {
        ShowNotice(tr("移動できません: %1").arg(QString::fromStdString(text)));
        return false;
    }
    // Tick advances playheadMs and sets the clock from it, so the two must agree after a jump. It
    // is set before Present because FollowSound passes it on to the sound.
    playheadMs = static_cast<double>(clock.Now());
    Present();
    return true;
}

}  // namespace qv
