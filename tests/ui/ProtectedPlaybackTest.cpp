// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QLineEdit>
#include <cstdlib>
#include <string>
#include <vector>

#include "DialogDriver.h"
#include "ProtectedRecordings.h"
#include "engine/Player.h"
#include "platform/CoreDumps.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "ui/main/MainDialog.h"

namespace qv {
namespace {

using test::DialogDriver;
using test::TempFolder;

// Drives the main dialog over recordings written on the fly and checks that pictures and GSM sound
// come out right only under the code they were protected with. The tests write their files into a
// temporary folder, drop them on the history list and enter codes through the box and its button.
// The outcome is judged by what reached the frame ring or a wav file. Expected pictures are the
// ones the encoder reports as shown, so any loss in encoding does not upset the exact comparison.
constexpr const char* kCode = "12345678";

// A copy of the newest ring entry. While nothing is published, slot stays -1 and noPicture stays
// 0, so noPicture == 0 proves a picture only together with a check of y or an earlier value of 1.
struct Published {
    int32_t slot = -1;
    int32_t noPicture = 0;
    int32_t timeMs = 0;
    std::vector<uint8_t> y;
};

// Copies under ringLock, because the dialog may be publishing while a run is on. The bytes of y go
// into a vector of their own, so the result can be used after the lock is released.
Published Newest(MainDialog& dialog) {
    FrameRing& ring = dialog.Ring();
    platform::LockGuard guard(ring.ringLock);
    Published published;
    published.slot = ring.newestSlot;
    if (published.slot >= 0) {
        const FrameSlot& slot = ring.ringSlots[published.slot];
        published.noPicture = slot.noPicture;
        published.timeMs = slot.timeMs;
        published.y.assign(slot.y.get(), slot.y.get() + slot.width * slot.height);
    }
    return published;
}

// Types the code into the code box and presses "適用".
void EnterCode(DialogDriver& driver, const char* code) {
    auto* box = qobject_cast<QLineEdit*>(test::Widget(driver.Dialog(), "codeEdit"));
    box->setText(QString::fromLatin1(code));
    driver.Click("applyCodeButton");
}

TEST(ProtectedPlayback, PicturesShowOnlyUnderTheirCode) {
    TempFolder folder;
    const std::string path = (folder / "protected.msd").string();
    const std::vector<YuvPicture> shown = test::WriteProtectedVideo(path, kCode, 3);
    ASSERT_EQ(shown.size(), 3u);
    DialogDriver driver;
    ASSERT_EQ(driver.Dialog().HistoryList().HandleDrop({path}), 1);
    EXPECT_EQ(Newest(driver.Dialog()).noPicture, 1);

    // Differs from the right code in the last digit only. The ring is read without a wait, so
    // whatever applying a code changes must be published by the time the click returns.
    EnterCode(driver, "12345677");
    EXPECT_EQ(Newest(driver.Dialog()).noPicture, 1);

    EnterCode(driver, kCode);  // the picture under the slider is decoded again
    const Published published = Newest(driver.Dialog());
    EXPECT_EQ(published.noPicture, 0);
    EXPECT_EQ(published.y, shown[0].y);
}

TEST(ProtectedPlayback, CodeAppliedDuringARunTakesEffectWhereTheRunWas) {
    TempFolder folder;
    const std::string path = (folder / "protected.msd").string();
    const std::vector<YuvPicture> shown = test::WriteProtectedVideo(path, kCode, 30);
    ASSERT_EQ(shown.size(), 30u);
    DialogDriver driver;
    MainDialog& dialog = driver.Dialog();
    ASSERT_EQ(dialog.HistoryList().HandleDrop({path}), 1);
    driver.Click("playButton");
    // The pictures are 100 ms apart, so 500 ms means the run is well past its start, with most of
    // the 30 pictures still to come when the code is entered.
    ASSERT_TRUE(driver.WaitUntil([&] { return Newest(dialog).timeMs >= 500; }));
    EXPECT_EQ(Newest(dialog).noPicture, 1);

    EnterCode(driver, kCode);
    ASSERT_TRUE(driver.WaitUntil([&] { return Newest(dialog).noPicture == 0; }));
    // One snapshot supplies both the time and the picture, since the run goes on and a second read
    // could return a later one.
    const Published published = Newest(dialog);
    EXPECT_TRUE(dialog.IsPlaying());
    EXPECT_GE(published.timeMs, 400);  // went on from the slider, not from the start
    // Picture i is stamped i * 100 ms, so a time of 700 gives index 7.
    const size_t index = static_cast<size_t>(published.timeMs / 100);
    ASSERT_LT(index, shown.size());
    EXPECT_EQ(published.y, shown[index].y);
    EXPECT_TRUE(driver.WaitForIdle());
}

// The code belongs to the recording it was applied to; the process holding it refuses
// core dumps.
TEST(ProtectedPlayback, AnotherRecordingStartsWithoutTheCode) {
    TempFolder folder;
    const std::string protectedPath = (folder / "protected.msd").string();
    const std::string plainPath = (folder / "plain.msd").string();
    ASSERT_EQ(test::WriteProtectedVideo(protectedPath, kCode, 3).size(), 3u);
    const std::vector<YuvPicture> plain = test::WriteProtectedVideo(plainPath, "", 3);
    ASSERT_EQ(plain.size(), 3u);
    DialogDriver driver;
    MainDialog& dialog = driver.Dialog();
    EXPECT_TRUE(platform::CoreDumpsRefused());
    auto* box = qobject_cast<QLineEdit*>(test::Widget(dialog, "codeEdit"));
    ASSERT_EQ(dialog.HistoryList().HandleDrop({protectedPath}), 1);
    EnterCode(driver, kCode);
    EXPECT_EQ(Newest(dialog).noPicture, 0);

    // the same recording again keeps its code
    ASSERT_EQ(dialog.HistoryList().HandleDrop({protectedPath}), 1);
    EXPECT_EQ(Newest(dialog).noPicture, 0);
    EXPECT_EQ(box->text(), QString::fromLatin1(kCode));

    ASSERT_EQ(dialog.HistoryList().HandleDrop({plainPath}), 1);
    EXPECT_EQ(box->text(), QStringLiteral("********"));  // the fillers of no code
    EXPECT_EQ(dialog.Notice(), "セキュリティコードを解除しました");
    const Published published = Newest(dialog);
    EXPECT_EQ(published.noPicture, 0);
    EXPECT_EQ(published.y, plain[0].y);

    // Going back to the first recording shows that the code was really dropped, not just hidden in
    // the box: its pictures are withheld again.
    ASSERT_EQ(dialog.HistoryList().HandleDrop({protectedPath}), 1);
    EXPECT_EQ(Newest(dialog).noPicture, 1);
    EXPECT_TRUE(platform::CoreDumpsRefused());
}

// Plays a GSM recording to the end through the wav: backend and returns what was played.
std::string PlayedSound(const std::string& recording, const char* code,
                        const std::filesystem::path& wav) {
    std::string played;
    {
        // Set before the driver is built and restored after it is gone, as locals are destroyed in
        // reverse order. The inner block also ends the dialog before the wav file is read.
        const test::ScopedEnvironment audioBackend("QUENVISTA_AUDIO", "wav:" + wav.string());
        DialogDriver driver;
        // The code is applied before any recording is open and has to stay in force for the first
        // one dropped. Null leaves the box untouched.
        if (code != nullptr) {
            EnterCode(driver, code);
        }
        if (driver.Dialog().HistoryList().HandleDrop({recording}) == 1) {
            driver.Click("playButton");
            driver.WaitUntil([&] { return driver.Dialog().IsPlaying(); }, 1000);
            driver.WaitForIdle();
        }
    }
    return test::ReadTextFile(wav);
}

// Two plays of the same sound: how much of the end is played depends on when the run ends,
// so the samples both played are compared; at least a third of a second of them.
bool SameSound(const std::string& a, const std::string& b) {
    constexpr size_t kHeader = 44;
    constexpr size_t kEnough = kHeader + 11025 / 3 * 2;
    // Also guards the comparison below: with fewer than 44 bytes, common - kHeader would wrap
    // around and compare() would throw. The limit is 44 + 3675 * 2 = 7394 bytes.
    if (a.size() < kEnough || b.size() < kEnough) {
        return false;
    }
    const size_t common = std::min(a.size(), b.size());
    // The header is skipped because it holds lengths, which differ when the two plays ended at
    // different points.
    return a.compare(kHeader, common - kHeader, b, kHeader, common - kHeader) == 0;
}

TEST(ProtectedPlayback, GsmSoundIsRestoredOnlyUnderItsCode) {
    TempFolder folder;
    const std::string plain = (folder / "plain.msd").string();
    const std::string protectedTone = (folder / "protected.msd").string();
    ASSERT_TRUE(test::WriteGsmTone(plain, 0, 1000));
    ASSERT_TRUE(test::WriteGsmTone(protectedTone, std::atoi(kCode), 1000));

    // The reference is played through the same GSM coding and backend, so scrambling is the only
    // difference left between the files.
    const std::string reference = PlayedSound(plain, nullptr, folder / "plain.wav");
    EXPECT_TRUE(SameSound(PlayedSound(protectedTone, kCode, folder / "right.wav"), reference));
    EXPECT_FALSE(
        SameSound(PlayedSound(protectedTone, "12345677", folder / "wrong.wav"), reference));
}

}  // namespace
}  // namespace qv
