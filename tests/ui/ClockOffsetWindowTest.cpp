// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "DialogDriver.h"
#include "ScriptedPrompt.h"
#include "container/ContentKey.h"
#include "engine/Player.h"
#include "review/ClockOffsets.h"
#include "review/Sidecar.h"
#include "support/CaptureRecording.h"
#include "support/TempFolder.h"
#include "ui/main/ClockOffsetDialog.h"
#include "ui/main/MainDialog.h"
#include "ui/widgets/PictureWidget.h"

namespace qv {
namespace {

using test::DialogDriver;

// Each test starts with the recording open in a real main dialog. The helpers act through the
// windows, while Section() reads the sidecar from disk, so a test can compare what is shown with
// what is stored.
class ClockOffsetWindow : public testing::Test {
  protected:
    void SetUp() override {
        recording = test::WriteCaptureRecording(path, '2', kNoCompanions);
        ASSERT_TRUE(driver.WaitForFirstRepaint());
        Load(path);
    }

    // Used for other recordings too, which must have as many pictures as the fixture's own, since
    // the wait compares with that count. A failed ASSERT here leaves this function and not the
    // calling test body.
    void Load(const std::string& recordingPath) {
        driver.Load(recordingPath);
        ASSERT_TRUE(driver.WaitUntil(
            [&] { return driver.Dialog().PlayerObject()->Path() == recordingPath; }));
        ASSERT_TRUE(driver.WaitUntil([&] {
            return driver.Dialog().Timeline().Pictures().size() == recording.pictures.size();
        }));
    }

    // Numbers run from 1 to the picture count: 5 reads pictures[4].
    uint32_t TimeOf(uint32_t number) const { return recording.pictures[number - 1].timeMs; }

    // Shows picture number (from 1) and gives its facts as the readout describes them.
    PictureFacts ShowPicture(uint32_t number) {
        driver.Dialog().PlayerObject()->ShowFrameAt(TimeOf(number));
        PictureFacts facts;
        uint32_t ms = 0;
        // The picture appears some time after the request, so the wait compares its time with the
        // one asked for. Without that, the facts of the picture shown before could be returned.
        EXPECT_TRUE(driver.WaitUntil([&] {
            return driver.Dialog().Picture()->ShownPicture(facts, ms) && ms == TimeOf(number);
        }));
        return facts;
    }

    std::string CaptureLine() {
        const std::vector<std::string> lines = driver.Dialog().Picture()->ReadoutText();
        // With fewer than two lines the result is empty, so a comparison fails instead of reading
        // past the end.
        return lines.size() >= 2 ? lines[1] : std::string();
    }

    ClockOffsetDialog* OpenDialog() {
        test::Trigger(driver.Dialog(), "correctClock");
        driver.Settle(0);
        // Found by type among the main dialog's children; null if none is open, which callers
        // check before use.
        return driver.Dialog().findChild<ClockOffsetDialog*>();
    }

    // Types the time and the reference and presses OK.
    void Enter(ClockOffsetDialog& dialog, const QString& time, const QString& reference) {
        dialog.TimeEdit()->setText(time);
        dialog.ReferenceEdit()->setText(reference);
        dialog.OkButton()->click();
        driver.Settle(0);
    }

    // Reads through a new store, so the result is what was written and not what a dialog
    // remembers. A section that does not exist yet is no error: the read succeeds and the value
    // stays null.
    nlohmann::json Section() {
        std::string key, reason;
        EXPECT_TRUE(ContentKeyOf(path, key, reason));
        nlohmann::json value;
        EXPECT_TRUE(SidecarStore(SidecarStore::DefaultFolder())
                        .ReadSection(key, kClockOffsetsSection, value, reason))
            << reason;
        return value;
    }

    // The order matters: path is built from folder, so folder comes first, and driver comes last
    // so that the dialog is destroyed before the folder that holds its recording.
    test::TempFolder folder;
    std::string path = (folder / "capture.msd").string();
    test::CaptureRecording recording;
    DialogDriver driver;
};

TEST_F(ClockOffsetWindow, EntriesAreKeptInTheSidecarAndTheReadoutGivesBothTimes) {
    const PictureFacts fifth = ShowPicture(5);
    // Kept as the measure for later: a refused entry must leave this line unchanged, and a
    // correction may replace its capture text but not what follows.
    const std::string plain = CaptureLine();
    ASSERT_EQ(plain.rfind(CaptureDisplayText(fifth.capture), 0), 0u) << plain;

    // A time it cannot read keeps the dialog open and says how to type one.
    ClockOffsetDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    Enter(*dialog, QStringLiteral("half past two"), QStringLiteral("phone, network time"));
    ASSERT_EQ(driver.Dialog().findChild<ClockOffsetDialog*>(), dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->ErrorLabel()->isHidden());
    EXPECT_TRUE(dialog->ErrorLabel()->text().contains(QStringLiteral("時刻を読めません")));
    EXPECT_TRUE(Section().is_null());
    EXPECT_EQ(CaptureLine(), plain);

    Enter(*dialog, QStringLiteral("+110"), QStringLiteral("phone, network time"));
    // The first dialog has to be gone before the next OpenDialog(), which searches by type and
    // could find the old one.
    EXPECT_TRUE(driver.WaitUntil([&] { return !driver.Dialog().findChild<ClockOffsetDialog*>(); }));
    nlohmann::json section = Section();
    ASSERT_TRUE(section.is_array());
    ASSERT_EQ(section.size(), 1u);
    // The entry belongs to the picture on show when the dialog was opened, and "+110" is in
    // seconds, hence 110000 ms.
    EXPECT_EQ(section[0]["recordedMs"], TimeOf(5));
    EXPECT_EQ(section[0]["offsetMs"], 110000);
    EXPECT_EQ(section[0]["reference"], "phone, network time");
    EXPECT_FALSE(section[0]["user"].get<std::string>().empty());
    const std::string entered = section[0]["enteredAt"];
    // A date, a T, a time to the millisecond and a Z make 10 + 1 + 12 + 1 = 24 characters.
    EXPECT_EQ(entered.size(), 24u) << entered;
    EXPECT_EQ(entered.back(), 'Z');
    EXPECT_EQ(CaptureLine(), CorrectedCaptureText(fifth.capture, 110000, "記録機", "補正") +
                                 plain.substr(CaptureDisplayText(fifth.capture).size()));

    // A second entry, typed as the true date and time: between the two the offset runs
    // linearly in recorded time.
    const PictureFacts twentyFirst = ShowPicture(21);
    const std::optional<int64_t> seconds = CaptureSeconds(twentyFirst.capture);
    ASSERT_TRUE(seconds);
    dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    // Typing the recorded time plus 130 s as the true time must give the same kind of entry as a
    // typed difference: 130000 ms.
    Enter(*dialog, QString::fromStdString(CaptureDisplayText(StampOfSeconds(*seconds + 130))),
          QStringLiteral("speaking clock"));
    ASSERT_EQ(Section().size(), 2u);
    EXPECT_EQ(Section()[1]["offsetMs"], 130000);

    const PictureFacts thirteenth = ShowPicture(13);
    // With evenly spaced pictures this is 110000 + 8 * 20000 / 16 = 120000. The cast comes before
    // the multiplication because a 32-bit product would overflow once the pictures lie more than
    // 214748 ms apart.
    const int64_t between =
        110000 + (static_cast<int64_t>(TimeOf(13) - TimeOf(5)) * 20000) / (TimeOf(21) - TimeOf(5));
    // Strictly between the two, so the expected text cannot come from simply taking the nearer
    // entry's offset.
    ASSERT_GT(between, 110000);
    ASSERT_LT(between, 130000);
    const std::string expected =
        CorrectedCaptureText(thirteenth.capture, between, "記録機", "補正");
    EXPECT_EQ(CaptureLine().substr(0, expected.size()), expected);

    // Another recording has none and reads as before; this one has both again after a
    // reopen, and the recording itself is as it was.
    const std::string other = (folder / "other.msd").string();
    test::WriteCaptureRecording(other, '1', kNoCompanions);
    const uintmax_t size = std::filesystem::file_size(path);
    Load(other);
    const PictureFacts otherFifth = ShowPicture(5);
    // Two spaces right after the capture text mean that no corrected time was put in between.
    EXPECT_EQ(CaptureLine().rfind(CaptureDisplayText(otherFifth.capture) + "  ", 0), 0u)
        << CaptureLine();
    Load(path);
    ShowPicture(13);
    EXPECT_EQ(CaptureLine().substr(0, expected.size()), expected);
    EXPECT_EQ(std::filesystem::file_size(path), size);
    EXPECT_TRUE(driver.Prompt().messages.empty());
}

}  // namespace
}  // namespace qv
