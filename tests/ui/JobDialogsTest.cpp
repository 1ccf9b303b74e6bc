// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "DialogDriver.h"
#include "ProtectedRecordings.h"
#include "ScriptedPrompt.h"
#include "support/RunProgram.h"
#include "support/SmallFileSystem.h"
#include "support/TempDir.h"
#include "support/VideoRecording.h"
#include "ui/evidence/ExportDialog.h"
#include "ui/evidence/VerifyDialog.h"

namespace qv {
namespace {

using test::DialogDriver;
using test::ScriptedPrompt;

// Drives the export and verify dialogs through their widgets, then checks the files on disk and
// the messages the user would get. The ExportDialogTest fixture writes a recording of 60 pictures;
// StartExport fills in a dialog and starts it, and RunExport also waits for its end. Outcomes land
// in the fixture's ScriptedPrompt, which keeps them between runs, so a test that waits for a
// second outcome clears its messages first. The verify test damages a recording, takes msdtool's
// report on it as the reference and expects the same text, rows and saved file from the window.
std::set<std::string> FilesUnder(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        names.insert(entry.path().lexically_relative(folder).string());
    }
    return names;
}

// Polls the condition while handling the events of this thread, so that what a dialog posts to
// itself can still arrive; a plain sleep would hold it up. The condition is tested before the
// clock, so one that already holds returns true without handling an event. After 60 seconds the
// answer is false, and the caller decides whether that is fatal.
bool WaitUntil(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

class ExportDialogTest : public testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a
        // recording that was not written in full.
        ASSERT_EQ(test::WriteVideoRecording(recording, 1, 60, 40).shown.size(), 60u);
    }

    // The dialog with its export of `kind` into out started as a user starts it.
    std::unique_ptr<ExportDialog> StartExport(int kind, const std::string& out) {
        ExportSource source;
        source.range.recording = recording;
        source.range.jobs = 2;
        source.rangeText = "all";
        auto dialog = std::make_unique<ExportDialog>(nullptr, prompt, source);
        dialog->show();
        // The kind doubles as the index in the box, so the constants of ExportDialog must keep the
        // order of the box's entries.
        dialog->KindBox()->setCurrentIndex(kind);
        dialog->PlaceEdit()->setText(QString::fromStdString(out));
        // ASSERT_ macros return without a value and so cannot stand in a function that returns the
        // dialog; a failure here is recorded and the export goes on.
        EXPECT_TRUE(dialog->HashesBox()->isChecked());
        dialog->StartButton()->click();
        // The export is still under way when click() returns. Callers rely on this to cancel it or
        // destroy the dialog in the middle of its work.
        EXPECT_TRUE(dialog->Running());
        return dialog;
    }

    // Runs the dialog's export of `kind` into out as a user would: Start, then Cancel
    // when asked; true once the dialog has told the outcome.
    bool RunExport(int kind, const std::string& out, bool cancel) {
        // The dialog lives until this function returns, so callers judge the outcome by the
        // prompt's messages and the files alone.
        const std::unique_ptr<ExportDialog> started = StartExport(kind, out);
        ExportDialog& dialog = *started;
        if (cancel) {
            dialog.CancelButton()->click();
        }
        // Both halves are needed: a message may be there before the export has ended, and an ended
        // export may not have told its outcome yet. A message left from an earlier run would meet
        // the first half at once.
        return WaitUntil([&] { return !prompt.messages.empty() && !dialog.Running(); });
    }

    // Members are built in the order they are declared: dir has to come before recording, whose
    // initializer asks it for a path.
    test::TempDir dir;
    const std::string recording = dir.File("rec.msd");
    // Shared by the dialogs of a test and outlives them, as they are locals of the test body or of
    // RunExport.
    ScriptedPrompt prompt;
};

TEST_F(ExportDialogTest, AnExportPassesSha256sumCheck) {
    struct Case {
        int kind;
        const char* out;
        // What must lie in the folder afterwards, no more and no less, apart from the single
        // images under stills/.
        std::set<std::string> files;
    };
    const Case cases[] = {
        {ExportDialog::kY4m,
         "clip.y4m",
         {"clip.y4m", "clip.y4m.timestamps", "clip.y4m.report.txt", "clip.y4m.sha256"}},
        {ExportDialog::kPng, "stills", {"stills", "stills.report.txt", "stills.sha256"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        // A new folder for each case, so that the comparison sees the files of one export.
        test::TempDir out;
        prompt.messages.clear();
        ASSERT_TRUE(RunExport(c.kind, out.File(c.out), false));
        // A successful export reports without an icon; the failing ones further down carry
        // Icon::Error.
        EXPECT_EQ(prompt.messages.back().icon, Prompt::Icon::None) << prompt.messages.back().text;
        std::set<std::string> files = FilesUnder(out.Path());
        // The walk lists the folder "stills" as well as the images in it. Names with the slash go,
        // "stills" itself stays and is compared.
        std::erase_if(files, [](const std::string& name) { return name.starts_with("stills/"); });
        EXPECT_EQ(files, c.files);
        const std::string sums = std::string(c.out) + ".sha256";
        // The words after the command string become $0 and $1, so the folder and the name of the
        // sums file need no quoting of their own. The cd comes first because sha256sum looks up
        // relative names from the working directory.
        const test::ProgramRun check = test::RunProgram(
            out, {"sh", "-c", "cd \"$0\" && sha256sum -c \"$1\"", out.Path().string(), sums});
        EXPECT_EQ(check.status, 0) << check.out << check.err;
        EXPECT_NE(test::ReadTextFile(out.Path() / (std::string(c.out) + ".report.txt"))
                      .find("program: quenvista"),
                  std::string::npos);
    }
}

TEST_F(ExportDialogTest, CancelOrAFailureLeavesNothingBehindAndSaysWhy) {
    {
        test::TempDir out;
        ASSERT_TRUE(RunExport(ExportDialog::kY4m, out.File("clip.y4m"), true));
        // A cancelled export counts as a failure: it is reported with the error icon and must
        // leave the folder empty, without partial files.
        EXPECT_EQ(prompt.messages.back().icon, Prompt::Icon::Error);
        EXPECT_TRUE(FilesUnder(out.Path()).empty());
    }
    // The second argument asks for a read-only mount, so the export fails with the system's own
    // error text, which the message has to pass on.
    test::SmallFileSystem readOnly(1 << 20, true);
    if (!readOnly.Mounted()) {
        // The skip comes after the cancel part has run; a failure recorded there still fails the
        // test.
        GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    // Without this the message of the cancelled export would count as the outcome of the next one.
    prompt.messages.clear();
    ASSERT_TRUE(RunExport(ExportDialog::kY4m, readOnly.File("clip.y4m"), false));
    EXPECT_EQ(prompt.messages.back().icon, Prompt::Icon::Error);
    EXPECT_NE(prompt.messages.back().text.find("Read-only file system"), std::string::npos)
        << prompt.messages.back().text;
    EXPECT_TRUE(FilesUnder(readOnly.Path()).empty());
}

// Pictures that cannot be shown (a protected recording without its code) fail the export,
// as in msdtool; the dialog then offers to export them anyway, as --allow-missing does.
TEST_F(ExportDialogTest, PicturesNotShownCanBeExportedAnyway) {
    // Replaces the recording from SetUp at the same path with five protected pictures. StartExport
    // passes no code, so none of the five can be shown.
    test::WriteProtectedVideo(recording, "12345678", 5);
    for (const Prompt::Answer answer : {Prompt::Answer::No, Prompt::Answer::Yes}) {
        SCOPED_TRACE(answer == Prompt::Answer::Yes ? "anyway" : "not");
        test::TempDir out;
        prompt.messages.clear();
        // The reply the prompt gives when the dialog asks whether to export anyway.
        prompt.answers = {answer};
        const std::unique_ptr<ExportDialog> dialog =
            StartExport(ExportDialog::kY4m, out.File("clip.y4m"));
        // RunExport's wait would not do here, because the question is itself a message. The
        // outcome is told apart from it by its single Ok button.
        ASSERT_TRUE(WaitUntil([&] {
            return !dialog->Running() && !prompt.messages.empty() &&
                   prompt.messages.back().buttons == Prompt::Buttons::Ok;
        }));
        ASSERT_GE(prompt.messages.size(), 2u);
        const Prompt::Message& question = prompt.messages[0];
        EXPECT_EQ(question.buttons, Prompt::Buttons::YesNo);
        EXPECT_NE(question.text.find("5 of 5 pictures not shown"), std::string::npos)
            << question.text;
        // The question is answered with buttons, so the name of msdtool's option must not turn up
        // in it.
        EXPECT_EQ(question.text.find("--allow-missing"), std::string::npos) << question.text;
        // No ends like any failed export, with an error and an empty folder. Yes gives the same
        // four files as an export without missing pictures, and no error icon.
        if (answer == Prompt::Answer::No) {
            EXPECT_EQ(prompt.messages.back().icon, Prompt::Icon::Error);
            EXPECT_TRUE(FilesUnder(out.Path()).empty());
        } else {
            EXPECT_EQ(prompt.messages.back().icon, Prompt::Icon::None)
                << prompt.messages.back().text;
            EXPECT_EQ(FilesUnder(out.Path()),
                      (std::set<std::string>{"clip.y4m", "clip.y4m.timestamps",
                                             "clip.y4m.report.txt", "clip.y4m.sha256"}));
        }
    }
}

// SIGTERM ends the window by its teardown, which destroys a dialog whose export runs: the
// export's files and a folder the dialog made for its images go with it.
TEST_F(ExportDialogTest, ADialogDestroyedWhileItExportsLeavesNothing) {
    for (const auto& [kind, name] :
         {std::pair{ExportDialog::kY4m, "clip.y4m"}, std::pair{ExportDialog::kPng, "stills"}}) {
        SCOPED_TRACE(name);
        test::TempDir out;
        // StartExport's result is a temporary, and reset() destroys the dialog at once, with no
        // events handled in between. The files therefore have to be gone by the time the
        // destructor returns, since the next line looks for them.
        StartExport(kind, out.File(name)).reset();
        EXPECT_TRUE(FilesUnder(out.Path()).empty());
    }
}

// Damages the payload in the middle of a few difference pictures.
void DamagePictures(const std::string& path, const std::vector<uint32_t>& offsets) {
    // Opening for reading as well keeps the content; out alone would empty the file.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    for (const size_t k : {13u, 27u}) {
        const uint32_t middle = (offsets[k] + offsets[k + 1]) / 2;
        file.seekp(middle);
        const std::string noise(24, '\x5a');
        file.write(noise.data(), static_cast<std::streamsize>(noise.size()));
    }
}

TEST(VerifyDialogTest, ListsTheProblemsOfADamagedRecordingAndAClickShowsThePicture) {
    test::TempDir dir;
    const std::string path = dir.File("damaged.msd");
    const test::VideoRecording written = test::WriteVideoRecording(path, 1, 40, 40);
    ASSERT_EQ(written.packetOffsets.size(), 40u);
    DamagePictures(path, written.packetOffsets);
    const test::ProgramRun cli = test::RunMsdtool(dir, {"verify", path, "-j", "1"});
    // Status 1 is the expected result for a damaged recording. The report in cli.out is what the
    // dialog is measured against below.
    ASSERT_EQ(cli.status, 1) << cli.out << cli.err;

    DialogDriver driver;
    MainDialog& window = driver.Dialog();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The window gets the enter before the drop, as in a real drag. Both are handled before
    // sendEvent returns, so the mime data may live on the stack.
    QApplication::sendEvent(&window, &enter);
    QApplication::sendEvent(&window, &drop);
    // The damage changes payload bytes in place and moves nothing, so the timeline still has to
    // list 40 pictures.
    ASSERT_TRUE(driver.WaitUntil([&] { return window.Timeline().Pictures().size() == 40; }));
    test::Trigger(window, "verifyRecording");
    VerifyDialog* verify = window.OpenVerifyDialog();
    ASSERT_NE(verify, nullptr);
    ASSERT_TRUE(driver.WaitUntil([&] { return verify->Done(); }, 60000));

    // The same text as msdtool verify prints, and one row per problem it lists.
    EXPECT_EQ(verify->ReportText(), cli.out);
    // A report of seven lines, for example, stands for five problems.
    const size_t problems = test::Lines(cli.out).size() - 2;  // but "decoded:" and the verdict
    ASSERT_GT(problems, 0u);
    EXPECT_EQ(verify->Summary()->text(), QStringLiteral("問題 %1 件").arg(problems));
    ASSERT_EQ(static_cast<size_t>(verify->Problems()->count()), problems);
    // Finds the first row that starts with '#', which marks a problem tied to a picture; other
    // problems have no picture to go to.
    int pictureRow = -1;
    for (int row = 0; row < verify->Problems()->count() && pictureRow < 0; ++row) {
        if (verify->Problems()->item(row)->text().startsWith(QLatin1Char('#'))) {
            pictureRow = row;
        }
    }
    ASSERT_GE(pictureRow, 0) << "no problem names a picture";
    // The row carries the time of its picture in milliseconds beside its text.
    const uint32_t timeMs = verify->Problems()->item(pictureRow)->data(Qt::UserRole).toUInt();
    // Making the row current stands in for the click and should move the main window to that
    // picture.
    verify->Problems()->setCurrentRow(pictureRow);
    // Both times are divided by the slider's scale, so they are compared in slider steps and not
    // in milliseconds.
    EXPECT_TRUE(driver.WaitUntil([&] {
        return window.SliderPositionMs() / window.SliderScale() == timeMs / window.SliderScale();
    }));

    const std::string saved = dir.File("report.txt");
    ASSERT_TRUE(verify->SaveReport(saved));
    EXPECT_EQ(test::ReadTextFile(saved), cli.out);
}

}  // namespace
}  // namespace qv
