// SPDX-License-Identifier: GPL-3.0-or-later
// Where the buttons, the menu items and the engine's events go.
#include <QAction>
#include <QKeyEvent>
#include <QPushButton>

#include "platform/EngineEvents.h"
#include "ui/evidence/StillExport.h"
#include "ui/main/DialogMenus.h"
#include "ui/main/MainDialog.h"
#include "ui/widgets/PictureWidget.h"

namespace qv {

// Routes input to the objects that carry it out. Transport buttons call a Transport method, and
// the full-screen menu's transport items click those same buttons, so both take one path. The
// window menu's items reach the layout, the history or the dialog's own methods. Engine events
// enter through Notify, which queues them for the dialog's thread, where HandleEngineEvent passes
// them on. Keys go to HandleKey first, and QDialog gets just what that leaves over, without Enter
// and Escape. The menus and the controls must exist before ConnectMenus runs.
void MainDialog::ConnectButtons() {
    const TransportButtons& buttons = controls->Buttons();
    const auto connectTransport = [this](QPushButton* button, void (Transport::*command)()) {
        connect(button, &QPushButton::clicked, this, [this, command] {
            // Looked up at each click, so the buttons can be connected before a transport exists;
            // until then a click does nothing.
            if (transport) {
                (transport.get()->*command)();
            }
        });
    };
    connectTransport(buttons.play, &Transport::Play);
    connectTransport(buttons.stop, &Transport::Stop);
    connectTransport(buttons.pause, &Transport::Pause);
    connectTransport(buttons.fastForward, &Transport::FastForward);
    connectTransport(buttons.stepForward, &Transport::StepForward);
    connectTransport(buttons.stepBack, &Transport::StepBack);
    connectTransport(buttons.goToStart, &Transport::GoToStart);
    connect(buttons.still, &QPushButton::clicked, this, &MainDialog::SaveStill);
    connect(controls->ApplyCodeButton(), &QPushButton::clicked, this,
            &MainDialog::ApplySecurityCode);
}

void MainDialog::ConnectMenus() {
    // Each transport item of the full-screen menu clicks its button once the menu has
    // closed, as the button would.
    const FullScreenMenuItems& full = menus->FullScreen();
    const TransportButtons& buttons = controls->Buttons();
    for (const auto& [item, button] : {std::pair{full.play, buttons.play},
                                       {full.stop, buttons.stop},
                                       {full.pause, buttons.pause},
                                       {full.fastForward, buttons.fastForward},
                                       {full.stepForward, buttons.stepForward},
                                       {full.stepBack, buttons.stepBack},
                                       {full.goToStart, buttons.goToStart}}) {
        // A plain copy of the pointer for the lambdas: the list that button refers to is gone
        // after the loop, and C++17 lambdas cannot capture a structured binding.
        QPushButton* target = button;
        // The target is the context of the queued call, so Qt drops the call if the button is
        // destroyed first; click() also does nothing on a disabled button.
        connect(item, &QAction::triggered, this, [target] {
            QMetaObject::invokeMethod(
                target, [target] { target->click(); }, Qt::QueuedConnection);
        });
    }
    connect(full.restoreSize, &QAction::triggered, this,
            [this] { ApplyLayout(layout->PreviousSizeMode()); });

    const WindowMenuItems& items = menus->Window();
    // Makes the handler for one size mode; choosing the size already in use does not apply the
    // layout again.
    const auto switchTo = [this](int mode) {
        return [this, mode] {
            if (layout->SizeMode() != mode) {
                ApplyLayout(mode);
            }
        };
    };
    connect(items.sizeL, &QAction::triggered, this, switchTo(DialogLayout::kLarge));
    connect(items.sizeM, &QAction::triggered, this, switchTo(DialogLayout::kMedium));
    connect(items.fullScreen, &QAction::triggered, this,
            [this] { ApplyLayout(DialogLayout::kFullScreen); });
    connect(items.deleteFile, &QAction::triggered, this, [this] { history->DeleteSelectedFile(); });
    connect(items.removeEntry, &QAction::triggered, this,
            [this] { history->RemoveSelectedEntry(); });
    connect(items.removeAllEntries, &QAction::triggered, this,
            [this] { history->RemoveAllEntries(); });
    connect(items.addFile, &QAction::triggered, this, [this] { history->AddFileDialog(); });
    connect(items.registerAssociation, &QAction::triggered, this, &MainDialog::RegisterAssociation);
    connect(items.readouts, &QAction::triggered, this, &MainDialog::ToggleReadouts);
    connect(items.quitKeys, &QAction::triggered, this, &MainDialog::ToggleQuitKeys);
    connect(items.goTo, &QAction::triggered, this, &MainDialog::GoTo);
    connect(items.smoothZoom, &QAction::triggered, this, &MainDialog::ToggleSmoothZoom);
    connect(items.compare, &QAction::triggered, this, &MainDialog::OpenCompare);
    connect(items.exportRange, &QAction::triggered, this, &MainDialog::StartExport);
    connect(items.verifyRecording, &QAction::triggered, this, &MainDialog::StartVerify);
    connect(items.correctClock, &QAction::triggered, this, &MainDialog::CorrectClock);
    connect(items.bookmarkList, &QAction::triggered, this, &MainDialog::ShowBookmarks);
    connect(items.exportBookmarks, &QAction::triggered, this, &MainDialog::ExportBookmarks);
    connect(items.importBookmarks, &QAction::triggered, this, &MainDialog::ImportBookmarks);
    connect(items.activitySettings, &QAction::triggered, this, &MainDialog::ShowActivitySettings);
}

// Hands over the display adjustment the picture has at this moment; without a still export object
// the click has no effect.
void MainDialog::SaveStill() {
    if (stillExport) {
        stillExport->ExportStill(controls->Picture()->Adjustment());
    }
}

// Returns at once, before the event is handled. The values are copied into the queued call, and
// calls queued from one thread run in the order they were made.
void MainDialog::Notify(EngineEvent event, uint32_t timeMs) {
    QMetaObject::invokeMethod(
        this, [this, event, timeMs] { HandleEngineEvent(event, timeMs); }, Qt::QueuedConnection);
}

void MainDialog::HandleEngineEvent(EngineEvent event, uint32_t timeMs) {
    switch (event) {
        case EngineEvent::kRunFinished:
            if (transport) {
                // Read before RunFinished, which may change the playing state; LoopAfterTheEnd is
                // given the state in which the run ended.
                const bool looped = IsPlaying();
                transport->RunFinished();
                LoopAfterTheEnd(looped);
            }
            break;
        case EngineEvent::kRunStopped:
            if (transport) {
                transport->RunStopped();
            }
            break;
        case EngineEvent::kFrameTime:
            // Of the events handled here, this one alone uses timeMs.
            SetCurrentTime(timeMs);
            break;
        case EngineEvent::kNoPicture:
            NoPicture();
            break;
    }
}

// The Enter key (OK) and Escape or the close box (Cancel) end the window.
void MainDialog::accept() {
    done(1);
}

void MainDialog::reject() {
    // 2 is not Qt's own QDialog::Rejected, which is 0, so whoever reads the result must compare
    // with 1 and 2.
    done(2);
}

void MainDialog::keyPressEvent(QKeyEvent* event) {
    if (HandleKey(event)) {
        return;
    }
    // Enter and Escape end the window only through the key map (which asks first where work
    // would be lost), never through the dialog's own handling.
    const int key = event->key();
    // Return is the main key and Enter the one on the keypad; both are taken here.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace qv
