// SPDX-License-Identifier: GPL-3.0-or-later
// The compare window's keys: those of the key table that apply in it.
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>

#include "review/DisplayAdjustment.h"
#include "review/KeyMap.h"
#include "review/SpeedLadder.h"
#include "ui/compare/ComparePane.h"
#include "ui/compare/CompareWindow.h"
#include "ui/main/QtKeyPress.h"
#include "ui/widgets/PictureWidget.h"

namespace qv {

// Turns key presses into the window's actions and guards its closing while an export runs. A press
// is looked up in the key table for the compare context, and RunKey carries out the command it
// finds. Keys without a command go on to QDialog, except Enter and Escape, which are handled here
// because QDialog would press a default button or close at once. Both Escape and the window's own
// close button go through MayClose first.
void CompareWindow::keyPressEvent(QKeyEvent* event) {
    KeyContext context;
    context.where = KeyWhere::kCompare;
    const KeyCommand command = CommandForKey(PressOf(*event), context);
    const int key = event->key();
    if (command == KeyCommand::kNone && key != Qt::Key_Return && key != Qt::Key_Enter &&
        key != Qt::Key_Escape) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Enter never closes the window; Escape does, after asking while an export runs.
    if (key == Qt::Key_Escape && !event->modifiers()) {
        if (MayClose()) {
            reject();
        }
        return;
    }
    // Enter without a command arrives here as kNone and falls to the default case, so it is
    // swallowed. Escape with a modifier takes the same way.
    RunKey(command);
}

// A running export would be cancelled and its files removed with the window.
bool CompareWindow::MayClose() {
    if (!ExportRunning()) {
        return true;
    }
    // No is the default, so a hasty Enter keeps the export. Timers go on while the box is open, so
    // the export may end before the answer comes; Yes then simply closes.
    return QMessageBox::question(this, tr("比較"), tr("書き出しの途中です。中止して閉じますか?"),
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void CompareWindow::closeEvent(QCloseEvent* event) {
    // Only a close that comes from the window system is spontaneous. One made by the program is
    // not questioned, so the user is not asked again after agreeing through Escape.
    if (event->spontaneous() && !MayClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CompareWindow::RunKey(KeyCommand command) {
    const CompareClock::Span span = clock.Union();
    switch (command) {
        case KeyCommand::kPlayPause:
            playing ? Pause() : Play();
            return;
        case KeyCommand::kStepForward:
            Step(+1, false);
            return;
        case KeyCommand::kStepBack:
            Step(-1, false);
            return;
        case KeyCommand::kStepForward10:
            // The ten-picture commands of the key table have another meaning here: they step all
            // panes to the next change.
            Step(+1, true);
            return;
        case KeyCommand::kStepBack10:
            Step(-1, true);
            return;
        case KeyCommand::kForward5s:
            MoveTo(clock.Now() + kShortMoveMs);
            return;
        case KeyCommand::kBack5s:
            MoveTo(clock.Now() - kShortMoveMs);
            return;
        case KeyCommand::kForward60s:
            MoveTo(clock.Now() + kLongMoveMs);
            return;
        case KeyCommand::kBack60s:
            MoveTo(clock.Now() - kLongMoveMs);
            return;
        case KeyCommand::kFirstPicture:
            MoveTo(span.firstMs);
            return;
        case KeyCommand::kLastPicture:
            // The end of the span is exclusive: with a span from 0 to 5000 this goes to 4999,
            // where the last picture is still showing.
            MoveTo(span.endMs - 1);
            return;
        case KeyCommand::kSlower:
            SetRate(speed::Slower(rate));
            return;
        case KeyCommand::kFaster:
            SetRate(speed::Faster(rate));
            return;
        case KeyCommand::kNormalSpeed:
            SetRate(speed::kNormal);
            return;
        case KeyCommand::kMarkIn:
            MarkIn();
            return;
        case KeyCommand::kMarkOut:
            MarkOut();
            return;
        case KeyCommand::kToggleReadouts:
            readoutsShown = !readoutsShown;
            UpdateReadouts();
            return;
        case KeyCommand::kGoTo:
            goToBox->setFocus();
            return;
        case KeyCommand::kZoomIn:
        case KeyCommand::kZoomOut:
            // Zoom and picture adjustment go to the selected pane, even when the mouse is over
            // another one, unlike a single step.
            panes[selected]->Picture()->ZoomAtCentre(command == KeyCommand::kZoomIn ? 1 : -1);
            return;
        case KeyCommand::kZoomWhole:
            panes[selected]->Picture()->ResetZoom();
            return;
        case KeyCommand::kContrastDown:
        case KeyCommand::kContrastUp:
        case KeyCommand::kBrightnessDown:
        case KeyCommand::kBrightnessUp:
        case KeyCommand::kGammaDown:
        case KeyCommand::kGammaUp:
        case KeyCommand::kNeutralDisplay: {
            PictureWidget* picture = panes[selected]->Picture();
            // The new adjustment is worked out from the pane's present one, so repeated presses
            // add up and each pane keeps its own.
            picture->SetAdjustment(Adjusted(picture->Adjustment(), command));
            return;
        }
        default:
            return;
    }
}

}  // namespace qv
