// SPDX-License-Identifier: GPL-3.0-or-later
// The window menu's compare: up to four recordings with pictures and one sound recording,
// chosen together.
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include "ui/compare/CompareWindow.h"
#include "ui/main/MainDialog.h"

namespace qv {

// Takes the chosen files from the dialog to a shown CompareWindow, which is kept in compareWindow
// only if its Problem() is empty after construction. Cancelling the dialog or choosing a wrong
// number of files returns early and leaves an existing compare window as it is.
void MainDialog::OpenCompare() {
    const QStringList chosen = QFileDialog::getOpenFileNames(
        this, tr("比較する録画を選んでください（映像1～4個と音声1個まで）"), QString(),
        tr("MSDファイル (*.msd);;すべてのファイル (*)"));
    if (chosen.isEmpty()) {
        return;
    }
    // Four plus one gives the upper limit of 5. Only the total is tested here, not the mix.
    if (chosen.size() < 2 || chosen.size() > 5) {
        QMessageBox::information(
            this, tr("比較"),
            tr("比較できるのは映像1～4個と音声1個までの、合わせて2個以上の録画です。"));
        return;
    }
    std::vector<std::string> paths;
    for (const QString& path : chosen) {
        paths.push_back(QFile::encodeName(path).toStdString());
    }
    compareWindow.reset();
    auto window = std::make_unique<CompareWindow>(paths, this);
    if (!window->Problem().empty()) {
        QMessageBox::warning(
            this, tr("比較"),
            tr("比較できません: %1").arg(QString::fromStdString(window->Problem())));
        return;
    }
    compareWindow = std::move(window);
    compareWindow->show();
}

}  // namespace qv
