// SPDX-License-Identifier: GPL-3.0-or-later
// How the window ends: the keys that end it, the setting that makes Enter and Escape
// harmless, and the question before running work would be lost.
#include <QCloseEvent>

#include "ui/compare/CompareWindow.h"
#include "ui/desktop/UserSettings.h"
#include "ui/evidence/ExportDialog.h"
#include "ui/evidence/VerifyDialog.h"
#include "ui/main/MainDialog.h"

namespace qv {

namespace {

const char* const kQuitKeysSetting = "keys/quitWithEnterAndEscape";

}  // namespace

void MainDialog::SetUpEnding() {
    quitKeys = ReadSetting(QString::fromLatin1(kQuitKeysSetting), true).toBool();
}

void MainDialog::ToggleQuitKeys() {
    quitKeys = !quitKeys;
    std::string reason;
    if (!WriteSetting(QString::fromLatin1(kQuitKeysSetting), quitKeys, reason)) {
        ShowNotice(
            tr("設定を保存できません: %1").arg(QString::fromStdString(reason)).toStdString());
    }
    UpdateReadouts();
}

// Running work is lost with the window: the user is asked first, whatever closes it.
bool MainDialog::MayClose() {
    const bool working = (exportDialog && exportDialog->Running()) ||
                         (verifyDialog && verifyDialog->Running()) ||
                         (compareWindow && compareWindow->ExportRunning());
    if (!working) {
        return true;
    }
    return prompt->ShowMessage(
               {tr("書き出しまたは検証の途中です。中止して終了しますか?").toStdString(),
                tr("終了").toStdString(), Prompt::Buttons::YesNo}) == Prompt::Answer::Yes;
}

void MainDialog::Quit(int result) {
    if (MayClose()) {
        done(result);
    }
}

// The close box; a close the program itself asks for (a termination signal) is not asked.
void MainDialog::closeEvent(QCloseEvent* event) {
    if (event->spontaneous() && !MayClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace qv
