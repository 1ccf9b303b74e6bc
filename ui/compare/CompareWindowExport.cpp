// SPDX-License-Identifier: GPL-3.0-or-later
// The export of the aligned span: on a thread of its own with its own Players, so that the
// panes go on playing and stepping meanwhile; its progress and a cancel stand beside the
// notices.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>
#include <cstdint>

#include "review/CompareExport.h"
#include "ui/compare/ComparePane.h"
#include "ui/compare/CompareStill.h"
#include "ui/compare/CompareWindow.h"

namespace qv {

namespace {

// Runs one export at a time while the compare stays usable, and saves stills of the panes.
// StartExport hands the job copies of what it needs and starts exportPoll. On each timeout
// PollExport copies the job's counts to the bar, and once the job is over FinishExport joins it
// and tells the outcome. An active exportPoll is what counts as a running export, so the timer has
// to keep going until the job is over, after a cancel too.
constexpr int kExportPollMs = 50;
// Wide enough for "1234567 / 1234567 pictures" beside the notices.
constexpr int kProgressWidth = 240;

// The bar counts in int, so a larger count is cut off instead of wrapping to a negative one:
// 3000000000 becomes 2147483647.
int BarValue(uint64_t count) {
    return static_cast<int>(std::min<uint64_t>(count, INT32_MAX));
}

}  // namespace

void CompareWindow::BuildExportProgress(QHBoxLayout& row) {
    exportBox = new QWidget(this);
    auto* parts = new QHBoxLayout(exportBox);
    parts->setContentsMargins(0, 0, 0, 0);
    exportState = new QLabel(exportBox);
    exportProgress = new QProgressBar(exportBox);
    exportProgress->setFormat(tr("%v / %m コマ"));
    exportProgress->setMinimumWidth(kProgressWidth);
    exportProgress->setAccessibleName(tr("書き出しの進み具合"));
    exportCancel = new QPushButton(tr("キャンセル"), exportBox);
    // A button that took the focus would also take Space and other keys meant for the window.
    exportCancel->setFocusPolicy(Qt::NoFocus);
    exportCancel->setAutoDefault(false);
    for (QWidget* widget :
         std::initializer_list<QWidget*>{exportState, exportProgress, exportCancel}) {
        parts->addWidget(widget);
    }
    row.addWidget(exportBox);
    exportBox->hide();
    connect(exportCancel, &QPushButton::clicked, this, [this] { CancelExport(); });
    exportPoll.setInterval(kExportPollMs);
    connect(&exportPoll, &QTimer::timeout, this, [this] { PollExport(); });
}

void CompareWindow::AskExport() {
    Pause();
    const QString name = QFileDialog::getSaveFileName(
        this, tr("書き出し"), QDir::home().filePath(QStringLiteral("compare")),
        tr("書き出す名前（拡張子なし）"));
    if (!name.isEmpty()) {
        StartExport(QFile::encodeName(name).toStdString());
    }
}

// The arguments are collected on the UI thread before the job starts. Marks set, offsets turned or
// panes changed afterwards do not alter an export under way.
bool CompareWindow::StartExport(const std::string& name) {
    if (ExportRunning()) {
        return false;
    }
    std::vector<ComparePaneSource> sources;
    for (ComparePane* pane : panes) {
        sources.push_back({pane->Path(), pane->Code()});
    }
    exportName = QFile::decodeName(QByteArray::fromStdString(name));
    // Empty unless both marks are set, so a lone In mark still exports the whole span. The state
    // text below is chosen from the same value.
    const std::optional<CompareRange> range = ExportRange();
    exportJob.Start(
        [shown = clock, sources = std::move(sources), name, range](JobObserver& observer) {
            return ExportCompare(shown, sources, name, observer, range);
        });
    exportButton->setEnabled(false);
    exportState->setText(range ? tr("開始点～終了点を書き出し中...") : tr("書き出し中..."));
    // A range of 0 to 0 makes the bar show a busy state without a number, until PollExport learns
    // a total.
    exportProgress->setRange(0, 0);
    exportCancel->setEnabled(true);
    exportBox->show();
    exportPoll.start();
    return true;
}

// Only asks the job to stop and does not wait. The box stays up, with its button off, until a
// later poll finds the job over.
void CompareWindow::CancelExport() {
    if (!ExportRunning()) {
        return;
    }
    exportJob.Cancel();
    exportState->setText(tr("中止しています..."));
    exportCancel->setEnabled(false);
}

void CompareWindow::PollExport() {
    // The range goes first because QProgressBar ignores a value outside its present range.
    exportProgress->setRange(0, BarValue(exportJob.Total()));
    exportProgress->setValue(BarValue(exportJob.Done()));
    // From its second stretch on the job is checking for the report. A cancelled job is left out
    // so that the text set by CancelExport stays.
    if (exportJob.Stretches() > 1 && !exportJob.Cancelled()) {
        exportState->setText(tr("レポートのために検証中..."));
    }
    if (exportJob.Over()) {
        FinishExport();
    }
}

// Waits for the job (at once when it is over) and tells how it ended until the next notice.
void CompareWindow::FinishExport() {
    // From here ExportRunning() is false and a new export may start, which reuses exportJob. The
    // job's lines are therefore fetched within this call.
    exportPoll.stop();
    exportJob.Join();
    exportBox->hide();
    exportButton->setEnabled(true);
    const std::vector<std::string> lines = exportJob.Lines();
    // Success is tested before the cancel, so a job that still reports success after a late cancel
    // is told as written.
    if (exportJob.Succeeded()) {
        ShowNotice(tr("書き出しました: %1").arg(exportName), true);
    } else if (exportJob.Cancelled()) {
        ShowNotice(tr("書き出しを中止しました。ファイルは残っていません。"), true);
    } else {
        const QString reason = lines.empty() ? QString() : QString::fromStdString(lines.back());
        ShowNotice(tr("書き出せません（ファイルは残っていません）: %1").arg(reason), true);
    }
}

bool CompareWindow::SaveStill(const std::string& path, std::string& reason) {
    return SaveCompareStill(paneArea->grab().toImage(), path, reason);
}

void CompareWindow::AskStill() {
    // The panes are grabbed only after the dialog closes, so a running clock would save a later
    // picture than the one the user chose.
    Pause();
    QString name = QString::fromStdString(InstantText(clock.Now()));
    // Keeps the digits alone, so that no separator gets into the file name: a text like
    // 12:34:56.789 suggests compare_123456789.png.
    name.replace(QRegularExpression(QStringLiteral("[^0-9]")), QString());
    const QString path = QFileDialog::getSaveFileName(
        this, tr("静止画保存"), QDir::home().filePath(QStringLiteral("compare_%1.png").arg(name)),
        tr("PNG画像 (*.png)"));
    if (path.isEmpty()) {
        return;
    }
    std::string reason;
    ShowNotice(SaveStill(QFile::encodeName(path).toStdString(), reason)
                   ? tr("保存しました: %1").arg(path)
                   : tr("保存できません: %1").arg(QString::fromStdString(reason)));
}

// A window closed while it exports stops the export and waits for it.
}  // namespace qv
