// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/evidence/VerifyDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "jobs/RecordingVerify.h"
#include "review/Prompt.h"
#include "ui/widgets/TimeDisplay.h"
#include "util/AtomicFile.h"

namespace qv {
namespace {

// Verifies a recording on a worker as soon as the dialog is built, then lists the problems found.
// A timer polls the job for progress, and Finished joins the worker before it reads the report's
// problem list. Choosing a listed problem that has a time emits ShowTime. The report's text is
// gathered line by line under textLock, which ReportText takes too, and saving is enabled once a
// verify has ended without being cancelled.
constexpr int kVerifyPollMs = 50;
constexpr int kTimeRole = Qt::UserRole;

}  // namespace

VerifyDialog::VerifyDialog(QWidget* owner, Prompt& prompt, std::string givenPath,
                           const SecurityCode& code, int jobs, std::vector<uint32_t> packets)
    : QDialog(owner),
      prompt(prompt),
      path(std::move(givenPath)),
      picturePackets(std::move(packets)) {
    setWindowTitle(tr("ファイルを検証"));
    summary = new QLabel(tr("検証中..."), this);
    summary->setWordWrap(true);
    progress = new QProgressBar(this);
    // A range of 0 to 0 shows the busy bar until the job knows its total.
    progress->setRange(0, 0);
    problems = new QListWidget(this);
    problems->setMinimumSize(560, 220);
    saveButton = new QPushButton(tr("レポートを保存...(&S)"), this);
    saveButton->setEnabled(false);
    cancelButton = new QPushButton(tr("キャンセル"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary);
    layout->addWidget(progress);
    layout->addWidget(problems);
    layout->addLayout(buttons);
    connect(saveButton, &QPushButton::clicked, this, &VerifyDialog::ChooseReportFile);
    connect(cancelButton, &QPushButton::clicked, this, &VerifyDialog::reject);
    connect(problems, &QListWidget::currentRowChanged, this, &VerifyDialog::ProblemClicked);
    connect(&poller, &QTimer::timeout, this, &VerifyDialog::Poll);

    // Must exist before the job starts, because the worker's lambda dereferences report.
    report = std::make_unique<VerifyReport>(VerifyReport::Form::kText, path,
                                            [this](const std::string& line) {
                                                // Lines can arrive from the worker while the
                                                // dialog's thread reads the text, so both sides take
                                                // the lock.
                                                std::lock_guard guard(textLock);
                                                text += line;
                                            });
    // The lambda uses this dialog's path and report through this, while code and jobs are copied
    // because they are the constructor's parameters.
    job.Start([this, code, jobs](JobObserver& observer) {
        return VerifyRecording(path, code, jobs, observer, *report);
    });
    poller.setInterval(kVerifyPollMs);
    poller.start();
}

VerifyDialog::~VerifyDialog() {
    // Cancel keeps the wait short; Join makes sure the worker has ended before path, report and
    // text are destroyed under it.
    job.Cancel();
    job.Join();
}

std::string VerifyDialog::ReportText() const {
    std::lock_guard guard(textLock);
    return text;
}

void VerifyDialog::Poll() {
    const uint64_t total = job.Total();
    // A total of 0 keeps the busy bar, and counts beyond int are capped at INT32_MAX.
    progress->setRange(0, static_cast<int>(std::min<uint64_t>(total, INT32_MAX)));
    progress->setValue(static_cast<int>(std::min<uint64_t>(job.Done(), INT32_MAX)));
    if (job.Over()) {
        Finished();
    }
}

QString VerifyDialog::ProblemText(const VerifyProblem& problem) const {
    // Without a packet there is no picture or time to name, so the place in the file stands
    // instead, such as "X@4096: text" for where "X" and offset 4096.
    if (!problem.packetIndex) {
        return QString::fromStdString(problem.where + "@" + std::to_string(problem.offset) + ": " +
                                      problem.text);
    }
    // The binary search needs picturePackets in ascending order. The position found, counted from
    // 1, is the picture's number: with packets 0, 3 and 7, packet 3 gives "#2", while packet 5
    // lands on 7, does not match and gets no number.
    const auto found =
        std::lower_bound(picturePackets.begin(), picturePackets.end(), *problem.packetIndex);
    const QString number = found != picturePackets.end() && *found == *problem.packetIndex
                               ? QStringLiteral("#%1  ").arg(found - picturePackets.begin() + 1)
                               : QString();
    return number + DisplayedTime(problem.timeMs) + QStringLiteral("  ") +
           QString::fromStdString(problem.text);
}

void VerifyDialog::Finished() {
    poller.stop();
    // After the join the worker no longer adds to the report, so its problems can be read here
    // without a lock.
    job.Join();
    finished = true;
    progress->setRange(0, 1);
    progress->setValue(1);
    cancelButton->setText(tr("閉じる"));
    // Returning here leaves the list empty and the save button disabled, so a partial report
    // cannot be saved from the dialog.
    if (job.Cancelled()) {
        summary->setText(tr("検証を中止しました。"));
        return;
    }
    const std::vector<std::string> lines = job.Lines();
    // Success needs both: no problems while the job failed means the recording could not be read
    // through, and then the job's last line, or the path if there is none, says what failed.
    if (report->Problems() == 0 && job.Succeeded()) {
        summary->setText(tr("問題なし: すべてのコマと音声区間を復号できました"));
    } else if (!job.Succeeded() && report->Problems() == 0) {
        summary->setText(tr("読み込めません: %1")
                             .arg(QString::fromStdString(lines.empty() ? path : lines.back())));
    } else {
        summary->setText(tr("問題 %n 件", nullptr, static_cast<int>(report->Problems())));
    }
    for (const VerifyProblem& problem : report->Listed()) {
        auto* item = new QListWidgetItem(ProblemText(problem), problems);
        if (problem.packetIndex) {
            // Items without a packet get no time, and ProblemClicked ignores them for that reason.
            item->setData(kTimeRole, problem.timeMs);
        }
    }
    // With no current row, the user's first click on any row, the top one included, counts as a
    // change and is signalled.
    problems->setCurrentRow(-1);
    saveButton->setEnabled(true);
}

void VerifyDialog::ProblemClicked(int row) {
    // The row is -1 when nothing is current, as after the reset in Finished.
    const QListWidgetItem* item = row >= 0 ? problems->item(row) : nullptr;
    if (item != nullptr && item->data(kTimeRole).isValid()) {
        Q_EMIT ShowTime(item->data(kTimeRole).toUInt());
    }
}

void VerifyDialog::ChooseReportFile() {
    Prompt::OpenFileRequest request;
    request.title = tr("レポートを保存").toStdString();
    request.filters = {{"Text(*.txt)", "*.txt"}};
    request.defaultExtension = "txt";
    request.fileMustExist = false;
    std::string chosen;
    if (prompt.ChooseFile(request, chosen)) {
        SaveReport(chosen);
    }
}

bool VerifyDialog::SaveReport(const std::string& out) {
    std::string reason;
    const std::string keep[] = {path};
    if (WriteWholeFile(out, ReportText(), keep, reason)) {
        return true;
    }
    Prompt::Message message;
    message.caption = tr("レポートを保存").toStdString();
    message.text = tr("レポートを保存できません。").toStdString() + "\n" + reason;
    message.icon = Prompt::Icon::Error;
    prompt.ShowMessage(message);
    return false;
}

// Cancel stops a verify that runs; otherwise it closes the dialog.
void VerifyDialog::reject() {
    // The dialog stays open after a cancel: Finished then tells of it and turns the button into
    // one that closes, so a second press gets past this test.
    if (job.Running()) {
        job.Cancel();
        summary->setText(tr("中止しています..."));
        return;
    }
    QDialog::reject();
}

}  // namespace qv
