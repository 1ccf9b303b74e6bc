#include <gtest/gtest.h>

#include <cstring>

#include <QLabel>
#include <QSlider>
#include <vector>

#include "DialogDriver.h"
#include "TempFolder.h"
#include "VideoRecording.h"
#include "engine/Player.h"
#include "presentation/PictureConversion.h"
#include "ui/ControlIds.h"
#include "ui/MainDialog.h"
#include "ui/PictureWidget.h"

namespace qv {
namespace {

using test::DialogDriver;
using test::TempFolder;
using test::VideoRecording;

// The picture as the window must draw it before scaling: converted, rows from the top.
QImage Converted(const YuvPicture& picture) {
    QImage image(static_cast<int>(picture.width), static_cast<int>(picture.height),
                 QImage::Format_BGR888);
    std::vector<uint8_t> pixels(picture.width * picture.height * 3);
    ConvertTopDown(picture.y.data(), picture.u.data(), picture.v.data(), pixels.data(),
                   static_cast<int32_t>(picture.width), static_cast<int32_t>(picture.height));
    for (int row = 0; row < image.height(); ++row) {
        std::memcpy(image.scanLine(row), pixels.data() + row * picture.width * 3,
                    picture.width * 3);
    }
    return image;
}

QString LabelText(MainDialog& dialog, int id) {
    return qobject_cast<QLabel*>(dialog.Control(id))->text();
}

class MainDialogPlayback : public testing::Test {
  protected:
    void SetUp() override {
        path = (folder / "walk.msd").string();
        recording = test::WriteVideoRecording(path, 1, 25, 40);
        ASSERT_EQ(recording.shown.size(), 25u);
    }

    StartupRequest CommandLine(int32_t sizeMode = 2) const { return {1, sizeMode, {path}}; }

    // The index of the recorded picture the window shows now, or -1.
    int ShownPicture(MainDialog& dialog) const {
        const QImage shown = dialog.Picture()->Picture();
        for (size_t i = 0; i < recording.shown.size(); ++i) {
            if (shown == Converted(recording.shown[i])) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    bool WaitForPicture(DialogDriver& driver, int index) {
        return driver.WaitUntil([&] { return ShownPicture(driver.Dialog()) == index; });
    }

    TempFolder folder;
    std::string path;
    VideoRecording recording;
};

TEST_F(MainDialogPlayback, CommandLineRunPlaysFullScreenAndEndsInLOnTheFirstPicture) {
    DialogDriver driver(CommandLine());
    MainDialog& dialog = driver.Dialog();
    EXPECT_EQ(dialog.SizeMode(), 2);
    EXPECT_TRUE(dialog.IsPlaying());
    EXPECT_EQ(dialog.LeaveFullScreenAtEnd(), 1);
    EXPECT_EQ(LabelText(dialog, ids::kTotalTime), QStringLiteral("00時間00分00.960秒"));
    auto* slider = qobject_cast<QSlider*>(dialog.Control(ids::kSlider));
    EXPECT_EQ(dialog.SliderScale(), 1u);
    EXPECT_EQ(slider->maximum(), 960);

    // Pictures are drawn at the screen size during the run.
    ASSERT_TRUE(driver.WaitUntil([&] { return dialog.Picture()->DrawCount() > 3; }));
    EXPECT_EQ(dialog.Picture()->DestinationSize(),
              QSize(dialog.ScreenWidth(), dialog.ScreenHeight()));

    ASSERT_TRUE(driver.WaitForIdle());
    EXPECT_EQ(dialog.SizeMode(), 0);
    EXPECT_EQ(dialog.LeaveFullScreenAtEnd(), 0);
    EXPECT_TRUE(WaitForPicture(driver, 0));
    EXPECT_EQ(dialog.Picture()->DestinationSize(), QSize(640, 480));
    EXPECT_TRUE(driver.WaitUntil([&] {
        return LabelText(dialog, ids::kCurrentTime) == QStringLiteral("00時間00分00.000秒");
    }));
    EXPECT_EQ(slider->value(), 0);
    EXPECT_TRUE(dialog.acceptDrops());
}

TEST_F(MainDialogPlayback, SizeSwitchOnTheCommandLineKeepsTheWindowedMode) {
    DialogDriver driver(CommandLine(1));
    EXPECT_EQ(driver.Dialog().SizeMode(), 1);
    EXPECT_EQ(driver.Dialog().LeaveFullScreenAtEnd(), 0);
    ASSERT_TRUE(driver.WaitForIdle());
    EXPECT_EQ(driver.Dialog().SizeMode(), 1);
}

TEST_F(MainDialogPlayback, PauseKeepsThePictureAndPlayContinuesFromThere) {
    DialogDriver driver(CommandLine(0));
    MainDialog& dialog = driver.Dialog();
    ASSERT_TRUE(driver.WaitUntil([&] { return dialog.SliderPositionMs() >= 200; }));
    driver.Click(ids::kPauseButton);
    EXPECT_FALSE(dialog.IsPlaying());
    ASSERT_TRUE(driver.WaitForIdle());
    driver.Settle(100);
    const uint32_t pausedAt = dialog.SliderPositionMs();
    EXPECT_GT(pausedAt, 0u);
    const int pausedPicture = ShownPicture(dialog);
    EXPECT_EQ(pausedPicture, static_cast<int>(pausedAt / 40));

    driver.Click(ids::kPlayButton);
    EXPECT_TRUE(dialog.IsPlaying());
    EXPECT_FALSE(dialog.acceptDrops());
    // The run goes on from the paused picture, not from the start.
    ASSERT_TRUE(driver.WaitUntil([&] { return dialog.Picture()->DrawCount() > 0; }));
    EXPECT_GE(dialog.PlayerObject()->PositionMs(), pausedAt);
    ASSERT_TRUE(driver.WaitForIdle());
    EXPECT_TRUE(WaitForPicture(driver, 0));
}

TEST_F(MainDialogPlayback, StopReturnsToTheFirstPictureAndZero) {
    DialogDriver driver(CommandLine());
    MainDialog& dialog = driver.Dialog();
    ASSERT_TRUE(driver.WaitUntil([&] { return dialog.SliderPositionMs() >= 200; }));
    driver.Click(ids::kStopButton);
    ASSERT_TRUE(driver.WaitForIdle());
    EXPECT_TRUE(WaitForPicture(driver, 0));
    EXPECT_TRUE(driver.WaitUntil([&] { return dialog.SliderPositionMs() == 0; }));
    EXPECT_EQ(LabelText(dialog, ids::kCurrentTime), QStringLiteral("00時間00分00.000秒"));
    // Stop ends a command-line run in full screen by returning to L.
    EXPECT_EQ(dialog.SizeMode(), 0);

    // Pause when idle also rewinds.
    driver.Click(ids::kStepForwardButton);
    ASSERT_TRUE(WaitForPicture(driver, 1));
    driver.Click(ids::kPauseButton);
    EXPECT_TRUE(WaitForPicture(driver, 0));
}

TEST_F(MainDialogPlayback, GoToStartDuringPlayRestartsWithoutFurtherInput) {
    DialogDriver driver(CommandLine(0));
    MainDialog& dialog = driver.Dialog();
    ASSERT_TRUE(driver.WaitUntil([&] { return dialog.SliderPositionMs() >= 400; }));
    driver.Click(ids::kGoToStartButton);
    // The restarted run shows the early pictures again, and the window still counts as
    // playing.
    EXPECT_TRUE(driver.WaitUntil([&] { return dialog.SliderPositionMs() < 200; }));
    EXPECT_TRUE(dialog.IsPlaying());
    EXPECT_EQ(dialog.HistoryList().RemoveEntry(0), 0);
    ASSERT_TRUE(driver.WaitForIdle());
    EXPECT_TRUE(WaitForPicture(driver, 0));
}

TEST_F(MainDialogPlayback, FastForwardAndPlaySwitchTheRateWithoutRestarting) {
    const std::string longPath = (folder / "long.msd").string();
    const VideoRecording longRecording = test::WriteVideoRecording(longPath, 3, 100, 40);
    ASSERT_EQ(longRecording.shown.size(), 100u);
    DialogDriver driver({1, 0, {longPath}});
    MainDialog& dialog = driver.Dialog();
    Player& player = *dialog.PlayerObject();
    ASSERT_TRUE(driver.WaitUntil([&] { return player.PositionMs() >= 200; }));
    driver.Click(ids::kFastForwardButton);
    EXPECT_EQ(player.Rate(), 0.0);
    EXPECT_EQ(player.State(), 1);
    const uint32_t before = player.PositionMs();
    EXPECT_GE(before, 200u);

    driver.Click(ids::kPlayButton);
    EXPECT_EQ(player.Rate(), 1.0);
    EXPECT_TRUE(dialog.IsPlaying());
    // The same run went on: its position never went back to the start.
    EXPECT_GE(player.PositionMs(), before);
    driver.Click(ids::kStopButton);
    ASSERT_TRUE(driver.WaitForIdle());
}

TEST_F(MainDialogPlayback, StepsMoveOnePictureAndTheSliderShowsPicturesWhileIdle) {
    DialogDriver driver({1, 0, {path}});
    MainDialog& dialog = driver.Dialog();
    driver.Click(ids::kStopButton);
    ASSERT_TRUE(driver.WaitForIdle());
    ASSERT_TRUE(WaitForPicture(driver, 0));
    for (int expected : {1, 2, 3}) {
        driver.Click(ids::kStepForwardButton);
        EXPECT_TRUE(WaitForPicture(driver, expected)) << expected;
    }
    driver.Click(ids::kStepBackButton);
    EXPECT_TRUE(WaitForPicture(driver, 2));

    // A thumb drag shows the picture under it.
    dialog.HorizontalScroll(ids::kThumbTrack, 400);
    EXPECT_TRUE(WaitForPicture(driver, 10));
    dialog.HorizontalScroll(ids::kThumbPosition, 800);
    EXPECT_TRUE(WaitForPicture(driver, 20));
}

TEST_F(MainDialogPlayback, FullScreenMenuItemsActLikeTheButtons) {
    DialogDriver driver(CommandLine());
    MainDialog& dialog = driver.Dialog();
    ASSERT_EQ(dialog.SizeMode(), 2);
    driver.RightClickAndPick(QPoint(100, 100), ids::kMenuPause);
    EXPECT_TRUE(driver.WaitUntil([&] { return !dialog.IsPlaying(); }));
    EXPECT_EQ(dialog.StopPressed(), 0);
    ASSERT_TRUE(driver.WaitForIdle());
    // A pause does not leave full screen.
    EXPECT_EQ(dialog.SizeMode(), 2);
    driver.RightClickAndPick(QPoint(100, 100), ids::kMenuPlay);
    EXPECT_TRUE(driver.WaitUntil([&] { return dialog.IsPlaying(); }));
    driver.RightClickAndPick(QPoint(100, 100), ids::kMenuStop);
    ASSERT_TRUE(driver.WaitForIdle());
    EXPECT_EQ(dialog.SizeMode(), 0);
}

TEST_F(MainDialogPlayback, FileItemsAreGreyedDuringARun) {
    DialogDriver driver(CommandLine(0));
    MainDialog& dialog = driver.Dialog();
    ASSERT_TRUE(dialog.IsPlaying());
    driver.RightClickAndPick(QPoint(100, 100), 0);
    for (int id : {ids::kAddFile, ids::kDeleteFile, ids::kRemoveEntry, ids::kRemoveAllEntries}) {
        EXPECT_FALSE(dialog.MenuAction(id)->isEnabled()) << id;
    }
    EXPECT_TRUE(dialog.MenuAction(ids::kFullScreen)->isEnabled());
    driver.Click(ids::kStopButton);
    ASSERT_TRUE(driver.WaitForIdle());
}

TEST_F(MainDialogPlayback, TransportOnAMissingFileOffersToRemoveTheEntry) {
    DialogDriver driver({1, 0, {path}});
    MainDialog& dialog = driver.Dialog();
    driver.Click(ids::kStopButton);
    ASSERT_TRUE(driver.WaitForIdle());
    std::filesystem::remove(path);
    driver.Prompt().answers = {Prompt::Answer::No};
    driver.Click(ids::kPlayButton);
    EXPECT_FALSE(dialog.IsPlaying());
    ASSERT_EQ(driver.Prompt().messages.size(), 1u);
    EXPECT_EQ(driver.Prompt().messages[0].text,
              "このファイルは存在しません。\n一覧から削除しますか?");
    EXPECT_EQ(driver.Prompt().messages[0].caption, "Error");
    EXPECT_EQ(dialog.HistoryList().HistoryPaths().size(), 1u);

    driver.Click(ids::kStepForwardButton);  // answered Yes
    EXPECT_TRUE(dialog.HistoryList().HistoryPaths().empty());
    EXPECT_EQ(dialog.HistoryList().CurrentEntry(), -1);
    driver.Click(ids::kPlayButton);  // nothing loaded: nothing happens, nothing is asked
    EXPECT_EQ(driver.Prompt().messages.size(), 2u);
    EXPECT_TRUE(driver.WaitUntil([&] { return dialog.Picture()->Picture().isNull(); }));
}

}  // namespace
}  // namespace qv
