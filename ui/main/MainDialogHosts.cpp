// SPDX-License-Identifier: GPL-3.0-or-later
// What the Player, the history and the transport ask of the dialog; drops and the
// association command.
#include <QDropEvent>
#include <QFile>
#include <QListWidget>
#include <QMimeData>
#include <QSignalBlocker>

#include "engine/FramePublishing.h"
#include "engine/Player.h"
#include "presentation/FrameRenderer.h"
#include "ui/desktop/Association.h"
#include "ui/main/MainDialog.h"
#include "util/File.h"

namespace qv {

// --- transport ------------------------------------------------------------------------

bool MainDialog::RecordingPresent() {
    if (FileExists(history->CurrentPath())) {
        return true;
    }
    history->ShowMissingFilePrompt(history->CurrentEntry());
    return false;
}

void MainDialog::LeaveFullScreenAfterRun() {
    if (layout->FullScreenEndsWithRun()) {
        ApplyLayout(layout->PreviousSizeMode());
    }
}

bool MainDialog::ReopenCurrentEntry() {
    return history->SelectEntry(history->CurrentEntry()) != 0;
}

void MainDialog::SetRewindPending() {
    if (transport) {
        transport->SetRewindPending();
    }
}

void MainDialog::SetReopenSelected() {
    if (transport) {
        transport->SetReopenSelected();
    }
}

// --- history, drops and the association ---------------------------------------------

// A recording that fails to open leaves nothing of the one before on screen. A code
// belongs to its recording: another recording starts without it, before its first
// picture is decoded; opening the same one again keeps it, and a code typed before the
// first recording is that recording's.
void MainDialog::OpenRecording(const std::string& path) {
    const bool another = !player->Path().empty() && path != player->Path();
    const bool codeCleared = another && codeEntry->Clear();
    if (codeCleared) {
        player->SetSecurityCode(codeEntry->Code());
    }
    const bool opened = player->Open(path) != 0;
    if (!opened) {
        ClearPicture();
        timeDisplay->SetTotalTime(0);
        timeDisplay->SetCurrentTime(0);
    }
    RecordingOpened(path, opened);
    // A failed open says why instead.
    if (codeCleared && opened) {
        ShowNotice(tr("セキュリティコードを解除しました").toStdString());
    }
    if (!opened) {
        Q_EMIT RecordingOpenFailed(path);
    }
}

void MainDialog::ShowFirstFrame() {
    player->ShowFrameAt(0);
}

void MainDialog::StopPlayer() {
    player->Stop();
}

void MainDialog::ClearPicture() {
    ResetRing(*this);
    if (renderer) {
        renderer->InvalidatePicture();
    }
}

// A selection the dialog makes itself is no user selection: the list stays silent.
void MainDialog::SelectFirstRow() {
    QListWidget* list = controls->HistoryList();
    const QSignalBlocker blocker(list);
    list->setCurrentRow(0);
}

void MainDialog::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void MainDialog::dropEvent(QDropEvent* event) {
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        // the path's bytes as the file system holds them, whatever their encoding
        paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    }
    event->acceptProposedAction();
    history->HandleDrop(paths);
}

void MainDialog::RegisterAssociation() {
    associationRegistered =
        Association(Association::UserFolders(), programPath).RegisterAssociation() == 1 ? 1 : 0;
}

}  // namespace qv
