// SPDX-License-Identifier: GPL-3.0-or-later
// A recording that cannot be opened says which way it failed, and one whose files were
// deleted leaves nothing of itself on screen.
#include <QString>

#include "container/RecordingCheck.h"
#include "engine/Player.h"
#include "ui/main/MainDialog.h"
#include "ui/widgets/TimeDisplay.h"

namespace qv {

std::string MainDialog::OpenFailureText(const std::string& path) const {
    std::string detail;
    const OpenFailure failure = OpenFailureOf(path, detail);
    const QString why = QString::fromStdString(detail);
    QString text;
    switch (failure) {
        case OpenFailure::kMissing:
            text = tr("開けません: ファイルがありません");
            break;
        case OpenFailure::kFolder:
            text = tr("開けません: フォルダーです (録画ファイルを選んでください)");
            break;
        case OpenFailure::kNoPermission:
            text = tr("開けません: 読み取りの権限がありません");
            break;
        case OpenFailure::kUnreadable:
            text = tr("開けません: 読み取れません (%1)").arg(why);
            break;
        case OpenFailure::kNotARecording:
            text = tr("開けません: 録画ではありません (%1)").arg(why);
            break;
        case OpenFailure::kDamaged:
            text = tr("開けません: 壊れています (%1)").arg(why);
            break;
        case OpenFailure::kNotPlayable:
            text = tr("開けません: 再生できない録画です");
            break;
    }
    return text.toStdString();
}

// As a failed open does: no picture, times and slider at zero, no marks or activity.
void MainDialog::ForgetRecording() {
    ClearPicture();
    timeDisplay->SetTotalTime(0);
    timeDisplay->SetCurrentTime(0);
}

void MainDialog::RecordingDeleted(const std::string& path) {
    if (!player || player->Path() != path) {
        return;
    }
    ForgetRecording();
    RecordingOpened(path, false);
    openFailure.clear();
    ShowNotice(tr("削除しました: %1").arg(QString::fromStdString(path)).toStdString());
}

// The recording on screen, if any, stays: only the entry asked for is gone.
void MainDialog::RecordingMissing(const std::string& path) {
    openFailure =
        tr("開けません: ファイルがありません (%1)").arg(QString::fromStdString(path)).toStdString();
    UpdateReadouts();
}

}  // namespace qv
