// SPDX-License-Identifier: GPL-3.0-or-later
// The sound track of the compare: choosing, replacing and removing it, its offset in the
// sidecar, and what it hears of the shared clock.
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSpinBox>

#include "ui/compare/CompareSoundBar.h"
#include "ui/compare/CompareWindow.h"

namespace qv {

// Ties the sound bar to the compare: the bar holds the track and its offset, and the window tells
// it what the clock does. Choosing a track loads its kept offset from the sidecar; changing the
// offset moves the sound at once and starts the delayed write. FollowSound has to run after every
// change of track, offset or clock.
void CompareWindow::BuildSound() {
    connect(soundBar, &CompareSoundBar::ChooseAsked, this, [this] { AskSound(); });
    connect(soundBar, &CompareSoundBar::Removed, this, [this] {
        ShowNotice(tr("音声を外しました"));
        FollowSound();
    });
    connect(soundBar, &CompareSoundBar::OffsetChanged, this,
            [this](int offsetMs) { SetSoundOffset(offsetMs); });
}

bool CompareWindow::SetSound(const std::string& path, std::string& reason) {
    if (!soundBar->Take(path, reason)) {
        return false;
    }
    int64_t offsetMs = 0;
    std::string unread, ignored;
    // While the offsets are not known nothing is read, and the track starts at 0 ms.
    if (offsetsKnown && !keptOffsets.ReadSound(sidecar, path, offsetMs, unread, ignored)) {
        ShowNotice(tr("オフセットを読めません: %1").arg(QString::fromStdString(unread)));
    } else if (!ignored.empty()) {
        ShowNotice(tr("サイドカーの「%1」が壊れているため、保存されたオフセットは使いません"
                      " (次の変更で「%1.bad」として残します)。")
                       .arg(QString::fromStdString(ignored)),
                   true);
    }
    // Set even when it is 0, so that a new track does not go on with the offset of the one it
    // replaced.
    soundBar->SetOffset(offsetMs);
    FollowSound();
    return true;
}

void CompareWindow::SetSoundOffset(int64_t offsetMs) {
    // A repeated value stops here and does not put off a pending write.
    if (!soundBar->HasTrack() || soundBar->Offset() == offsetMs) {
        return;
    }
    soundBar->SetOffset(offsetMs);
    FollowSound();
    // Starting a running timer begins its delay anew: changes at 0, 200 and 400 ms put the timeout
    // at 900 ms.
    offsetWrite.start(kOffsetWriteDelayMs);
}

// A second sound recording takes the place of the first: one track at a time.
void CompareWindow::AskSound() {
    const QString chosen =
        QFileDialog::getOpenFileName(this, tr("音声の録画を選んでください"), QString(),
                                     tr("MSDファイル (*.msd);;すべてのファイル (*)"));
    if (chosen.isEmpty()) {
        return;
    }
    // Has to be asked before SetSound, after which there is a track in either case.
    const bool replacing = soundBar->HasTrack();
    std::string reason;
    const std::string path = QFile::encodeName(chosen).toStdString();
    if (!SetSound(path, reason)) {
        ShowNotice(tr("音声にできません: %1: %2")
                       .arg(QFileInfo(chosen).fileName(), QString::fromStdString(reason)));
        return;
    }
    ShowNotice((replacing ? tr("音声を差し替えました: %1") : tr("音声を加えました: %1"))
                   .arg(QFileInfo(chosen).fileName()));
}

void CompareWindow::FollowSound() {
    // The bar is told to play only at exactly 1x; paused or at any other rate it gets the instant
    // with playing off.
    soundBar->Follow(clock.Now(), playing && rate == 1.0, playheadMs);
}

void CompareWindow::WriteSoundOffset() {
    std::string reason;
    // Uses the track and offset as they stand at this call, and writes nothing without a track or
    // while the offsets are not known.
    if (offsetsKnown && soundBar->HasTrack() &&
        !keptOffsets.WriteSound(sidecar, soundBar->Track()->Path(), soundBar->Offset(), reason)) {
        ShowNotice(tr("オフセットを保存できません: %1").arg(QString::fromStdString(reason)));
    }
}

}  // namespace qv
