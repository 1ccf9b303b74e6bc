// SPDX-License-Identifier: GPL-3.0-or-later
// Zoom, pan and the display adjustments: the picture widget's own, so that stepping,
// seeking, playing and every size keep them, and stills and exports never see them.
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cstdio>

#include "ui/main/DialogMenus.h"
#include "ui/main/MainDialog.h"
#include "ui/widgets/PictureWidget.h"

namespace qv {

namespace {

// Turns key commands, wheel turns and left-button drags into zooming, panning and adjustments of
// the picture widget, with a notice after a zoom or an adjustment. A drag runs through three
// methods that share panning and panFrom: StartPan begins it, mouseMoveEvent moves the picture and
// mouseReleaseEvent ends it.
std::string ZoomNotice(const ZoomView& zoom) {
    return QCoreApplication::translate("MainDialogZoom", "拡大 ×%1")
        .arg(zoom.Factor(), 0, 'f', 1)
        .toStdString();
}

}  // namespace

void MainDialog::RunDisplayCommand(KeyCommand command) {
    PictureWidget* picture = Picture();
    switch (command) {
        case KeyCommand::kZoomIn:
        case KeyCommand::kZoomOut:
            picture->ZoomAtCentre(command == KeyCommand::kZoomIn ? 1 : -1);
            // Read back after the change, so the notice gives the factor in force: 2 is shown as
            // ×2.0.
            ShowNotice(ZoomNotice(picture->Zoom()));
            return;
        case KeyCommand::kZoomWhole:
            picture->ResetZoom();
            ShowNotice(ZoomNotice(picture->Zoom()));
            return;
        // A command that is not one of the three zooms counts as an adjustment here, so callers
        // must pass display commands only.
        default: {
            picture->SetAdjustment(Adjusted(picture->Adjustment(), command));
            ShowNotice(AdjustmentNotice(
                picture->Adjustment(), command,
                {tr("コントラスト").toStdString(), tr("明るさ").toStdString(),
                 tr("ガンマ").toStdString(), tr("コントラスト・明るさ・ガンマ").toStdString()}));
            return;
        }
    }
}

void MainDialog::WheelZoom(QWheelEvent* event) {
    const int notches = event->angleDelta().y() / kWheelNotch;
    PictureWidget* picture = Picture();
    // ZoomAt takes the cursor in the picture's own coordinates, and the notice appears only when
    // it returns true.
    if (notches != 0 &&
        picture->ZoomAt(notches, picture->mapFromGlobal(event->globalPosition().toPoint()))) {
        ShowNotice(ZoomNotice(picture->Zoom()));
    }
}

bool MainDialog::StartPan(QMouseEvent* event) {
    const QPoint at = event->globalPosition().toPoint();
    if (event->button() != Qt::LeftButton || !Picture()->Zoom().Zoomed() || !InsidePicture(at)) {
        return false;
    }
    panning = true;
    panFrom = at;
    return true;
}

void MainDialog::mouseMoveEvent(QMouseEvent* event) {
    if (!panning) {
        QDialog::mouseMoveEvent(event);
        return;
    }
    const QPoint at = event->globalPosition().toPoint();
    // From (100, 100) to (110, 95) the picture is panned by (10, -5); panFrom then moves along, so
    // the next event adds only its own step.
    Picture()->PanBy(at - panFrom);
    panFrom = at;
}

void MainDialog::mouseReleaseEvent(QMouseEvent* event) {
    if (panning && event->button() == Qt::LeftButton) {
        panning = false;
        return;
    }
    QDialog::mouseReleaseEvent(event);
}

void MainDialog::ToggleSmoothZoom() {
    Picture()->SetSmoothZoom(!Picture()->SmoothZoom());
    UpdateReadouts();
}

}  // namespace qv
