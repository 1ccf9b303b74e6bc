// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/evidence/ExportDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "jobs/MissingPictures.h"
#include "review/Prompt.h"

namespace qv {
namespace {

// Lets the user choose the kind and place of an export, runs it as a job and follows it with a
// timer. Start freezes the inputs and launches the job, Poll moves the bar and calls Finished once
// the job is over, and Finished joins it, tells the outcome and closes the dialog. A failure over
// missing pictures can lead back to Start with allowMissing set. madeFolder ties the steps
// together: Start notes a folder it created, and an export that does not succeed tries to remove
// it.
constexpr int kExportPollMs = 50;

// The break goes before a line once text holds something, so "a" and "b" give "a\nb" with no break
// at the end.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += (text.empty() ? "" : "\n") + line;
    }
    return text;
}

}  // namespace

ExportDialog::ExportDialog(QWidget* owner, Prompt& prompt, ExportSource givenSource)
    : QDialog(owner), prompt(prompt), source(std::move(givenSource)) {
    setWindowTitle(tr("書き出し(In → Out)"));
    auto* form = new QFormLayout;
    form->addRow(tr("範囲:"), new QLabel(QString::fromStdString(source.rangeText), this));
    kindBox = new QComboBox(this);
    kindBox->addItems({tr("Y4M 動画(+タイムスタンプ)"), tr("静止画 PNG"), tr("静止画 JPEG"),
                       tr("静止画 PPM"), tr("WAV 音声")});
    auto* kindLabel = new QLabel(tr("形式(&K):"), this);
    kindLabel->setBuddy(kindBox);
    form->addRow(kindLabel, kindBox);
    placeEdit = new QLineEdit(this);
    placeEdit->setMinimumWidth(360);
    browseButton = new QPushButton(tr("参照...(&B)"), this);
    auto* place = new QHBoxLayout;
    place->addWidget(placeEdit);
    place->addWidget(browseButton);
    auto* placeLabel = new QLabel(tr("書き出し先(&O):"), this);
    placeLabel->setBuddy(placeEdit);
    form->addRow(placeLabel, place);
    hashesBox =
        new QCheckBox(tr("ハッシュ(NAME.sha256 と NAME.report.txt、常に書き出す)(&H)"), this);
    hashesBox->setChecked(true);
    hashesBox->setEnabled(false);
    form->addRow(QString(), hashesBox);
    stateLabel = new QLabel(this);
    progress = new QProgressBar(this);
    // A range of 0 to 1 shows an empty bar; 0 to 0 would show the moving busy bar before anything
    // runs.
    progress->setRange(0, 1);
    progress->setValue(0);
    startButton = new QPushButton(tr("書き出し開始(&S)"), this);
    startButton->setDefault(true);
    cancelButton = new QPushButton(tr("キャンセル"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(startButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(stateLabel);
    layout->addWidget(progress);
    layout->addLayout(buttons);

    // The Kind values serve as item indexes, so the items added above must stay in the order of
    // the enum.
    for (const int kind : {kY4m, kPng, kJpeg, kPpm, kWav}) {
        const bool allowed = (kind == kWav) == source.sound;
        // Qt::UserRole - 1 is where the box's standard item model keeps an item's flags: 0 makes
        // the item unselectable, an invalid QVariant leaves the default flags. With sound set,
        // kWav alone stays selectable; without it, kWav alone is blocked.
        kindBox->setItemData(kind, allowed ? QVariant() : QVariant(0), Qt::UserRole - 1);
    }
    kindBox->setCurrentIndex(source.sound ? kWav : kY4m);
    // Called by hand because the signal is connected below, and because kY4m is index 0, already
    // current after addItems, so choosing it would signal no change.
    KindChosen();
    connect(kindBox, &QComboBox::currentIndexChanged, this, &ExportDialog::KindChosen);
    connect(browseButton, &QPushButton::clicked, this, &ExportDialog::Browse);
    connect(startButton, &QPushButton::clicked, this, &ExportDialog::Start);
    connect(cancelButton, &QPushButton::clicked, this, &ExportDialog::reject);
    poller.setInterval(kExportPollMs);
    connect(&poller, &QTimer::timeout, this, &ExportDialog::Poll);
}

// A dialog that goes with an export running (the program was told to end) stops it: the
// export removes its own files, and the folder made for its images goes too.
ExportDialog::~ExportDialog() {
    job.Cancel();
    // The worker must have ended before the folder is removed, since the export's own files have
    // to be gone by then. If no export was started, madeFolder is empty and nothing is removed.
    job.Join();
    if (!job.Succeeded()) {
        RemoveMadeFolder();
    }
}

void ExportDialog::RemoveMadeFolder() const {
    if (!madeFolder.empty()) {
        // The error_code overload does not throw when the removal fails, which matters because the
        // destructor calls this too.
        std::error_code error;
        std::filesystem::remove(madeFolder, error);  // only when it is empty
    }
}

// A new kind proposes a place beside the recording: NAME.y4m, NAME.wav or a folder NAME.
void ExportDialog::KindChosen() {
    const std::filesystem::path recording(source.range.recording);
    // For /v/rec.dat the stem is /v/rec, giving /v/rec.y4m, /v/rec.wav or, for the three picture
    // kinds, /v/rec_stills. A place typed earlier is overwritten.
    const std::filesystem::path stem = recording.parent_path() / recording.stem();
    switch (kindBox->currentIndex()) {
        case kY4m:
            placeEdit->setText(QString::fromStdString(stem.string() + ".y4m"));
            break;
        case kWav:
            placeEdit->setText(QString::fromStdString(stem.string() + ".wav"));
            break;
        default:
            placeEdit->setText(QString::fromStdString(stem.string() + "_stills"));
            break;
    }
}

void ExportDialog::Browse() {
    Prompt::OpenFileRequest request;
    request.title = tr("書き出し先").toStdString();
    request.fileMustExist = false;
    std::string path;
    if (prompt.ChooseFile(request, path)) {
        placeEdit->setText(QString::fromStdString(path));
    }
}

ExportRequest ExportDialog::Request() const {
    ExportRequest request;
    request.range = source.range;
    request.out = placeEdit->text().toStdString();
    // Fixed to true without asking hashesBox, which is checked and disabled for the same reason.
    request.evidence = true;
    request.allowMissing = allowMissing;
    switch (kindBox->currentIndex()) {
        case kY4m:
            request.kind = ExportKind::kY4m;
            break;
        case kWav:
            request.kind = ExportKind::kWav;
            break;
        case kPng:
        case kJpeg:
        case kPpm:
            request.kind = ExportKind::kImages;
            request.format = kindBox->currentIndex() == kPng    ? ImageFormat::kPng
                             : kindBox->currentIndex() == kJpeg ? ImageFormat::kJpg
                                                                : ImageFormat::kPpm;
            break;
    }
    return request;
}

void ExportDialog::Start() {
    // Built on the dialog's thread and copied into the job's lambda, so the worker does not touch
    // the widgets.
    const ExportRequest request = Request();
    if (request.out.empty() || job.Running()) {
        return;
    }
    // Forgets the folder of an earlier run, so that a retry removes nothing it did not make
    // itself.
    madeFolder.clear();
    std::error_code error;
    // create_directory returns true only when it made the folder, so one that already existed is
    // not noted and survives a failed export. It makes the last part of the path alone; if the
    // parent is missing, madeFolder stays empty and the job starts all the same.
    if (request.kind == ExportKind::kImages && !std::filesystem::exists(request.out, error) &&
        std::filesystem::create_directory(request.out, error)) {
        madeFolder = request.out;
    }
    for (QWidget* widget :
         std::initializer_list<QWidget*>{kindBox, placeEdit, browseButton, startButton}) {
        widget->setEnabled(false);
    }
    stateLabel->setText(tr("書き出し中..."));
    job.Start(
        [request](JobObserver& observer) { return ExportRange(request, "quenvista", observer); });
    poller.start();
}

void ExportDialog::Poll() {
    const uint64_t total = job.Total();
    // A total of 0 gives the range 0 to 0, the busy bar, until the job knows its size.
    // QProgressBar takes int, so larger counts are capped: 5000000000 becomes 2147483647.
    progress->setRange(0, total > 0 ? static_cast<int>(std::min<uint64_t>(total, INT32_MAX)) : 0);
    progress->setValue(static_cast<int>(std::min<uint64_t>(job.Done(), INT32_MAX)));
    if (job.Stretches() > 1) {
        stateLabel->setText(tr("レポートのために検証中..."));
    }
    if (job.Over()) {
        Finished();
    }
}

void ExportDialog::Finished() {
    // Stopped first, so that no further tick can enter Finished again while a message is open.
    poller.stop();
    job.Join();
    Prompt::Message message;
    message.caption = tr("書き出し").toStdString();
    if (job.Succeeded()) {
        // The inputs have been disabled since Start, so Request() still gives the place that was
        // exported to.
        message.text = tr("書き出し完了").toStdString() + "\n" + Request().out;
        prompt.ShowMessage(message);
        accept();
        return;
    }
    // Must come before the offer to retry: Start notes a folder only when it creates it, so one
    // left over here would no longer be removed if the second run failed too.
    RemoveMadeFolder();
    // True means a new run has already started, so the dialog has to stay open and leave the rest
    // to Poll.
    if (!job.Cancelled() && OfferExportAnyway()) {
        return;
    }
    message.icon = Prompt::Icon::Error;
    message.text = job.Cancelled()
                       ? tr("書き出しを中止しました。ファイルは残っていません。").toStdString()
                       : tr("書き出しに失敗しました。ファイルは残っていません。").toStdString() +
                             "\n" + Joined(job.Lines());
    prompt.ShowMessage(message);
    QDialog::reject();
}

bool ExportDialog::OfferExportAnyway() {
    const std::vector<std::string> lines = job.Lines();
    const std::string advice = kMissingAdvice;
    // A failure over missing pictures is recognised by its last line ending in kMissingAdvice.
    // Once allowMissing is set the question is not asked again, so there is at most one retry.
    if (allowMissing || lines.empty() || !lines.back().ends_with(advice)) {
        return false;
    }
    // The question replaces the advice, so that ending is cut off and the rest of the line is
    // shown.
    const std::string missing = lines.back().substr(0, lines.back().size() - advice.size());
    Prompt::Message question;
    question.caption = tr("書き出し").toStdString();
    question.buttons = Prompt::Buttons::YesNo;
    question.text = tr("表示できないコマがあるため、何も書き出していません:\n%1\n\n"
                       "表示できないコマもそのまま書き出しますか?")
                        .arg(QString::fromStdString(missing))
                        .toStdString();
    if (prompt.ShowMessage(question) != Prompt::Answer::Yes) {
        return false;
    }
    allowMissing = true;
    for (QWidget* widget :
         std::initializer_list<QWidget*>{kindBox, placeEdit, browseButton, startButton}) {
        widget->setEnabled(true);
    }
    Start();
    return true;
}

// Cancel while the export runs stops it; the dialog closes when it has stopped.
void ExportDialog::reject() {
    // Escape and closing the window arrive here as well. Cancel is just a request: the dialog
    // stays until Poll sees the job over and Finished closes it.
    if (job.Running()) {
        job.Cancel();
        stateLabel->setText(tr("中止しています..."));
        cancelButton->setEnabled(false);
        return;
    }
    QDialog::reject();
}

}  // namespace qv
