// SPDX-License-Identifier: GPL-3.0-or-later
// Where every command and posted message goes.
#include <QKeyEvent>

#include "platform/Messages.h"
#include "ui/evidence/StillExport.h"
#include "ui/main/ControlIds.h"
#include "ui/main/MainDialog.h"
#include "ui/widgets/PictureWidget.h"

namespace qv {
namespace {

// Each transport item of the full-screen menu posts its button's command, as a click would.
constexpr std::pair<int, int> kMenuButtons[] = {
    {ids::kMenuPlay, ids::kPlayButton},
    {ids::kMenuStop, ids::kStopButton},
    {ids::kMenuPause, ids::kPauseButton},
    {ids::kMenuFastForward, ids::kFastForwardButton},
    {ids::kMenuStepForward, ids::kStepForwardButton},
    {ids::kMenuStepBack, ids::kStepBackButton},
    {ids::kMenuGoToStart, ids::kGoToStartButton},
};

// The transport buttons and what each one does.
constexpr std::pair<int, void (Transport::*)()> kTransportButtons[] = {
    {ids::kPlayButton, &Transport::Play},
    {ids::kStopButton, &Transport::Stop},
    {ids::kPauseButton, &Transport::Pause},
    {ids::kFastForwardButton, &Transport::FastForward},
    {ids::kStepForwardButton, &Transport::StepForward},
    {ids::kStepBackButton, &Transport::StepBack},
    {ids::kGoToStartButton, &Transport::GoToStart},
};

}  // namespace

void MainDialog::BuildCommandTable() {
    for (const auto& [item, button] : kMenuButtons) {
        commands[item] = [this, button = button] { PostCommand(button); };
    }
    for (const auto& [button, command] : kTransportButtons) {
        commands[button] = [this, command = command] {
            if (transport) {
                (transport.get()->*command)();
            }
        };
    }
    const auto switchTo = [this](int mode) {
        return [this, mode] {
            if (layout->SizeMode() != mode) {
                ApplyLayout(mode);
            }
        };
    };
    commands[ids::kSizeL] = switchTo(DialogLayout::kLarge);
    commands[ids::kSizeM] = switchTo(DialogLayout::kMedium);
    commands[ids::kFullScreen] = [this] { ApplyLayout(DialogLayout::kFullScreen); };
    commands[ids::kMenuRestoreSize] = [this] { ApplyLayout(layout->PreviousSizeMode()); };
    commands[ids::kDeleteFile] = [this] { history->DeleteSelectedFile(); };
    commands[ids::kRemoveEntry] = [this] { history->RemoveSelectedEntry(); };
    commands[ids::kRemoveAllEntries] = [this] { history->RemoveAllEntries(); };
    commands[ids::kAddFile] = [this] { history->AddFileDialog(); };
    commands[ids::kRegisterAssociation] = [this] { RegisterAssociation(); };
    commands[ids::kApplyCodeButton] = [this] { ApplySecurityCode(); };
    commands[ids::kStillButton] = [this] {
        if (stillExport) {
            stillExport->ExportStill(controls->Picture()->Adjustment());
        }
    };
}

void MainDialog::PostMessage(uint32_t message, int64_t lParam) {
    posted.Post({message, 0, lParam});
}

void MainDialog::PostCommand(int id) {
    posted.Post({ids::kCommandMessage, id, 0});
}

void MainDialog::customEvent(QEvent* event) {
    if (event->type() != PostedMessages::EventType()) {
        QDialog::customEvent(event);
        return;
    }
    if (const std::optional<PostedMessages::Message> oldest = posted.TakeOldest()) {
        RouteMessage(*oldest);
    }
}

void MainDialog::RouteMessage(const PostedMessages::Message& message) {
    switch (message.message) {
        case UM_FINISH_INIT:
            if (!FinishInit()) {
                done(0);
            }
            break;
        case UM_RUN_FINISHED:
            if (transport) {
                const bool looped = IsPlaying();
                transport->RunFinished();
                LoopAfterTheEnd(looped);
            }
            break;
        case UM_RUN_STOPPED:
            if (transport) {
                transport->RunStopped();
            }
            break;
        case UM_REFRESH:
            Refresh(message.lParam);
            break;
        case UM_FRAME_TIME:
            SetCurrentTime(static_cast<uint32_t>(message.lParam));
            break;
        case UM_NO_PICTURE:
            NoPicture();
            break;
        case ids::kTimelineBuiltMessage:
            TimelineBuilt(static_cast<uint64_t>(message.wParam));
            break;
        case ids::kActivityReadyMessage:
            ActivityReady(static_cast<uint64_t>(message.wParam));
            break;
        case ids::kCommandMessage:
            Command(static_cast<int>(message.wParam & 0xFFFF),
                    static_cast<int>((message.wParam >> 16) & 0xFFFF));
            break;
        default:
            break;
    }
}

void MainDialog::Command(int id, int notification) {
    if (id == ids::kOk || id == ids::kCancel) {
        done(id == ids::kOk ? 1 : 2);
        return;
    }
    if (notification != ids::kClicked) {
        return;
    }
    const auto found = commands.find(id);
    if (found != commands.end()) {
        found->second();
    }
}

void MainDialog::accept() {
    Command(ids::kOk);
}

void MainDialog::reject() {
    Command(ids::kCancel);
}

void MainDialog::keyPressEvent(QKeyEvent* event) {
    if (HandleKey(event)) {
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Command(ids::kOk);
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace qv
