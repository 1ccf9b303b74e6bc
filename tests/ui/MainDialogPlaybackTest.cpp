// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <vector>

#include "DialogDriver.h"
#include "container/MsdHeader.h"
#include "engine/Player.h"
#include "platform/EngineEvents.h"
#include "presentation/PictureConversion.h"
#include "support/TempFolder.h"
#include "support/VideoRecording.h"
#include "ui/main/MainDialog.h"
#include "ui/widgets/PictureWidget.h"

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

QString LabelText(MainDialog& dialog, const char* id) {
    return qobject_cast<QLabel*>(test::Widget(dialog, id))->text();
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

    // The renderer posts a picture's time before it draws the picture: this waits for both,
    // so that no older time is still on its way to the slider.
    bool WaitForPictureAndTime(DialogDriver& driver, int index) {
        return driver.WaitUntil([&] {
            return ShownPicture(driver.Dialog()) == index &&
                   driver.Dialog().SliderPositionMs() == static_cast<uint32_t>(index) * 40;
        });
    }

    // The same for the newest published picture, once nothing publishes any more.
    bool WaitForNewestShown(DialogDriver& driver) {
        MainDialog& dialog = driver.Dialog();
        return driver.WaitUntil([&] {
            int32_t timeMs = 0;
            {
                platform::LockGuard guard(dialog.Ring().ringLock);
                if (dialog.Ring().newestSlot < 0) {
                    return false;
                }
                timeMs = dialog.Ring().ringSlots[dialog.Ring().newestSlot].timeMs;
            }
            return ShownPicture(dialog) == timeMs / 40 &&
                   dialog.SliderPositionMs() == static_cast<uint32_t>(timeMs);
        });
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
    EXPECT_EQ(LabelText(dialog, "totalTime"), QStringLiteral("00時間00分00.960秒"));
    auto* slider = qobject_cast<QSlider*>(test::Widget(dialog, "slider"));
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
    // The renderer may still hand over a picture drawn for the screen before the first
    // one at size L: what counts is where it settles.
    EXPECT_TRUE(driver.WaitUntil([&] {
        return dialog.Picture()->DestinationSize() == QSize(640, 480);
    })) << dialog.Picture()->DestinationSize().width();
    EXPECT_TRUE(driver.WaitUntil(
        [&] { return LabelText(dialog, "currentTime") == QStringLiteral("00時間00分00.000秒"); }));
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
    driver.Click("pauseButton");
    EXPECT_FALSE(dialog.IsPlaying());
    ASSERT_TRUE(driver.WaitForIdle());
    ASSERT_TRUE(WaitForNewestShown(driver));
    const uint32_t pausedAt = dialog.SliderPositionMs();
    EXPECT_GT(pausedAt, 0u);
    const int pausedPicture = ShownPicture(dialog);
    EXPECT_EQ(pausedPicture, static_cast<int>(pausedAt / 40));

    driver.Click("playButton");
    EXPECT_TRUE(dialog.IsPlaying());
    EXPECT_FALSE(dialog.acceptDrops());
    // The run goes on from the paused picture, not from the start.
    ASSERT_TRUE(driver.WaitUntil([&] { return dialog.Picture()->DrawCount() > 0; }));
    EXPECT_GE(dialog.PlayerObject()->PositionMs(), pausedAt);
    ASSERT_TRUE(driver.WaitForIdle());
    EXPECT_TRUE(WaitForPicture(driver, 0));
}

// The Player turns idle before its thread posts the end of the paused run: Play in between
// starts the next run, which that late end must leave running.
TEST_F(MainDialogPlayback, PlayBeforeThePausedRunsEndIsHandledKeepsPlaying) {
    const std::string longPath = (folder / "long.msd").string();
    ASSERT_EQ(test::WriteVideoRecording(longPath, 3, 100, 40).shown.size(), 100u);
    DialogDriver driver({1, 0, {longPath}});
    MainDialog& dialog = driver.Dialog();
    Player& player = *dialog.PlayerObject();
    ASSERT_TRUE(driver.WaitUntil([&] { return dialog.SliderPositionMs() >= 200; }));
    driver.Click("pauseButton");
    // No events are handled while waiting, so the end message is still to come.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (player.State() != 0 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(player.State(), 0);
    driver.Click("playButton");
    ASSERT_EQ(player.State(), 1);
    driver.Settle(200);
    EXPECT_TRUE(dialog.IsPlaying());
    EXPECT_EQ(player.State(), 1);
    driver.Click("stopButton");
    EXPECT_TRUE(driver.WaitForIdle());
}

TEST_F(MainDialogPlayback, StopReturnsToTheFirstPictureAndZero) {
    DialogDriver driver(CommandLine());
    MainDialog& dialog = driver.Dialog();
    ASSERT_TRUE(driver.WaitUntil([&] { return dialog.SliderPositionMs() >= 200; }));
    driver.Click("stopButton");
    ASSERT_TRUE(driver.WaitForIdle());
    EXPECT_TRUE(WaitForPicture(driver, 0));
    EXPECT_TRUE(driver.WaitUntil([&] { return dialog.SliderPositionMs() == 0; }));
    EXPECT_EQ(LabelText(dialog, "currentTime"), QStringLiteral("00時間00分00.000秒"));
    // Stop ends a command-line run in full screen by returning to L.
    EXPECT_EQ(dialog.SizeMode(), 0);

    // Pause when idle also rewinds. The Player's position shows it at once: a repaint of
    // the window left from the layout change would show the picture under the lagging
    // slider, which may still be the one before the rewind.
    Player& player = *dialog.PlayerObject();
    dialog.ShowSliderPosition(200);
    ASSERT_EQ(player.PositionMs(), 200u);
    driver.Click("pauseButton");
    EXPECT_EQ(player.PositionMs(), 0u);
    EXPECT_TRUE(driver.WaitUntil([&] { return dialog.SliderPositionMs() == 0; }));
}

TEST_F(MainDialogPlayback, GoToStartDuringPlayRestartsWithoutFurtherInput) {
    // Four seconds, so that the run cannot reach its end before the click however late the
    // slider follows it.
    const std::string longPath = (folder / "long.msd").string();
    ASSERT_EQ(test::WriteVideoRecording(longPath, 3, 100, 40).shown.size(), 100u);
    DialogDriver driver({1, 0, {longPath}});
    MainDialog& dialog = driver.Dialog();
    ASSERT_TRUE(driver.WaitUntil([&] { return dialog.SliderPositionMs() >= 400; }));
    ASSERT_EQ(dialog.PlayerObject()->State(), 1);
    driver.Click("goToStartButton");
    // The restarted run shows the early pictures again, and the window still counts as
    // playing.
    EXPECT_TRUE(driver.WaitUntil([&] { return dialog.SliderPositionMs() < 200; }));
    EXPECT_TRUE(dialog.IsPlaying());
    EXPECT_EQ(dialog.HistoryList().RemoveEntry(0), 0);
    ASSERT_TRUE(driver.WaitForIdle());
    EXPECT_TRUE(driver.WaitUntil([&] { return dialog.SliderPositionMs() == 0; }));
}

TEST_F(MainDialogPlayback, FastForwardAndPlaySwitchTheRateWithoutRestarting) {
    const std::string longPath = (folder / "long.msd").string();
    const VideoRecording longRecording = test::WriteVideoRecording(longPath, 3, 100, 40);
    ASSERT_EQ(longRecording.shown.size(), 100u);
    DialogDriver driver({1, 0, {longPath}});
    MainDialog& dialog = driver.Dialog();
    Player& player = *dialog.PlayerObject();
    ASSERT_TRUE(driver.WaitUntil([&] { return player.PositionMs() >= 200; }));
    driver.Click("fastForwardButton");
    EXPECT_EQ(player.Rate(), 0.0);
    EXPECT_EQ(player.State(), 1);
    const uint32_t before = player.PositionMs();
    EXPECT_GE(before, 200u);

    driver.Click("playButton");
    EXPECT_EQ(player.Rate(), 1.0);
    EXPECT_TRUE(dialog.IsPlaying());
    // The same run went on: its position never went back to the start.
    EXPECT_GE(player.PositionMs(), before);
    driver.Click("stopButton");
    ASSERT_TRUE(driver.WaitForIdle());
}

TEST_F(MainDialogPlayback, StepsMoveOnePictureAndTheSliderShowsPicturesWhileIdle) {
    DialogDriver driver({1, 0, {path}});
    MainDialog& dialog = driver.Dialog();
    ASSERT_TRUE(driver.WaitForFirstRepaint());
    driver.Click("stopButton");
    ASSERT_TRUE(driver.WaitForIdle());
    ASSERT_TRUE(WaitForPictureAndTime(driver, 0));
    for (int expected : {1, 2, 3}) {
        driver.Click("stepForwardButton");
        ASSERT_TRUE(WaitForPictureAndTime(driver, expected)) << expected;
    }
    driver.Click("stepBackButton");
    ASSERT_TRUE(WaitForPictureAndTime(driver, 2));

    // A thumb drag shows the picture under the thumb while it moves and where it is let go.
    auto* slider = qobject_cast<QSlider*>(test::Widget(dialog, "slider"));
    Player& player = *dialog.PlayerObject();
    slider->setSliderDown(true);
    slider->setSliderPosition(400);
    EXPECT_TRUE(WaitForPictureAndTime(driver, 10));
    slider->setSliderPosition(800);
    EXPECT_TRUE(WaitForPictureAndTime(driver, 20));
    // The time of an older picture moves the held thumb but is no drag: nothing is shown.
    dialog.SetCurrentTime(80);
    EXPECT_EQ(player.PositionMs(), 800u);
    slider->setSliderPosition(800);
    const int drawn = dialog.Picture()->DrawCount();
    slider->setSliderDown(false);
    ASSERT_TRUE(driver.WaitUntil([&] { return dialog.Picture()->DrawCount() > drawn; }));
    driver.Settle(100);
    EXPECT_EQ(ShownPicture(dialog), 20);
    // A page beside the thumb shows the picture there too.
    slider->triggerAction(QAbstractSlider::SliderPageStepSub);
    const uint32_t paged = static_cast<uint32_t>(800 - slider->pageStep());
    EXPECT_EQ(dialog.SliderPositionMs(), paged);
    EXPECT_TRUE(WaitForPicture(driver, static_cast<int>((paged + 39) / 40)));
}

// A click in the groove goes to the time under it and goes on as a drag from there;
// Shift+click pages towards it; during a run the run goes on from the click.
TEST_F(MainDialogPlayback, AClickInTheGrooveGoesToItsTime) {
    DialogDriver driver({1, 0, {path}});
    MainDialog& dialog = driver.Dialog();
    ASSERT_TRUE(driver.WaitForFirstRepaint());
    driver.Click("stopButton");
    ASSERT_TRUE(driver.WaitForIdle());
    ASSERT_TRUE(WaitForPictureAndTime(driver, 0));
    auto* slider = qobject_cast<QSlider*>(test::Widget(dialog, "slider"));
    Player& player = *dialog.PlayerObject();
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = Qt::Horizontal;
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    const QRect groove = slider->style()->subControlRect(QStyle::CC_Slider, &option,
                                                         QStyle::SC_SliderGroove, slider);
    const auto pointAt = [&](double share) {
        return QPoint(groove.left() + static_cast<int>(share * groove.width()),
                      slider->height() / 2);
    };
    const auto press = [&](QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers) {
        QMouseEvent event(type, QPointF(at), QPointF(slider->mapToGlobal(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          modifiers);
        QApplication::sendEvent(slider, &event);
    };
    struct Case {
        const char* name;
        double share;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {{"three quarters", 0.75, Qt::NoModifier},
                          {"a quarter", 0.25, Qt::NoModifier},
                          {"shift pages towards the end", 0.9, Qt::ShiftModifier}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = slider->value();
        press(QEvent::MouseButtonPress, pointAt(c.share), c.modifiers);
        press(QEvent::MouseButtonRelease, pointAt(c.share), c.modifiers);
        const int expected = c.modifiers == Qt::ShiftModifier
                                 ? std::min(before + slider->pageStep(), slider->maximum())
                                 : QStyle::sliderValueFromPosition(
                                       slider->minimum(), slider->maximum(),
                                       pointAt(c.share).x() - groove.left(), groove.width());
        EXPECT_NEAR(slider->value(), expected, slider->maximum() / 20 + 1);
        const uint32_t ms = dialog.SliderPositionMs();
        EXPECT_TRUE(WaitForPicture(driver, static_cast<int>((ms + 39) / 40)));
    }
    // A press and a drag: the picture follows the handle from the press on.
    press(QEvent::MouseButtonPress, pointAt(0.1), Qt::NoModifier);
    EXPECT_TRUE(slider->isSliderDown());
    press(QEvent::MouseMove, pointAt(0.5), Qt::NoModifier);
    press(QEvent::MouseButtonRelease, pointAt(0.5), Qt::NoModifier);
    const uint32_t dragged = dialog.SliderPositionMs();
    EXPECT_NEAR(static_cast<double>(dragged), 480.0, 60.0);
    EXPECT_TRUE(WaitForPicture(driver, static_cast<int>((dragged + 39) / 40)));

    // During a run the click goes there and the run goes on from it.
    driver.Click("playButton");
    player.SetRate(0.125);
    ASSERT_TRUE(driver.WaitUntil([&] { return player.State() == 1; }));
    press(QEvent::MouseButtonPress, pointAt(0.05), Qt::NoModifier);
    press(QEvent::MouseButtonRelease, pointAt(0.05), Qt::NoModifier);
    EXPECT_TRUE(
        driver.WaitUntil([&] { return player.State() == 1 && dialog.SliderPositionMs() < 400; }));
    EXPECT_TRUE(dialog.IsPlaying());
}

TEST_F(MainDialogPlayback, FullScreenMenuItemsActLikeTheButtons) {
    DialogDriver driver(CommandLine());
    MainDialog& dialog = driver.Dialog();
    ASSERT_EQ(dialog.SizeMode(), 2);
    driver.RightClickAndPick(QPoint(100, 100), "menuPause");
    EXPECT_TRUE(driver.WaitUntil([&] { return !dialog.IsPlaying(); }));
    EXPECT_EQ(dialog.StopPressed(), 0);
    ASSERT_TRUE(driver.WaitForIdle());
    // A pause does not leave full screen.
    EXPECT_EQ(dialog.SizeMode(), 2);
    driver.RightClickAndPick(QPoint(100, 100), "menuPlay");
    EXPECT_TRUE(driver.WaitUntil([&] { return dialog.IsPlaying(); }));
    driver.RightClickAndPick(QPoint(100, 100), "menuStop");
    ASSERT_TRUE(driver.WaitForIdle());
    EXPECT_EQ(dialog.SizeMode(), 0);
}

TEST_F(MainDialogPlayback, FileItemsAreGreyedDuringARun) {
    DialogDriver driver(CommandLine(0));
    MainDialog& dialog = driver.Dialog();
    ASSERT_TRUE(dialog.IsPlaying());
    driver.RightClickAndPick(QPoint(100, 100), nullptr);
    for (const char* id : {"addFile", "deleteFile", "removeEntry", "removeAllEntries"}) {
        EXPECT_FALSE(test::Item(dialog, id)->isEnabled()) << id;
    }
    EXPECT_TRUE(test::Item(dialog, "fullScreen")->isEnabled());
    driver.Click("stopButton");
    ASSERT_TRUE(driver.WaitForIdle());
}

TEST_F(MainDialogPlayback, TransportOnAMissingFileOffersToRemoveTheEntry) {
    DialogDriver driver({1, 0, {path}});
    MainDialog& dialog = driver.Dialog();
    driver.Click("stopButton");
    ASSERT_TRUE(driver.WaitForIdle());
    std::filesystem::remove(path);
    driver.Prompt().answers = {Prompt::Answer::No};
    driver.Click("playButton");
    EXPECT_FALSE(dialog.IsPlaying());
    ASSERT_EQ(driver.Prompt().messages.size(), 1u);
    EXPECT_EQ(driver.Prompt().messages[0].text,
              "このファイルは存在しません。\n一覧から削除しますか?");
    EXPECT_EQ(driver.Prompt().messages[0].caption, "Error");
    EXPECT_EQ(dialog.HistoryList().HistoryPaths().size(), 1u);

    driver.Click("stepForwardButton");  // answered Yes
    EXPECT_TRUE(dialog.HistoryList().HistoryPaths().empty());
    EXPECT_EQ(dialog.HistoryList().CurrentEntry(), -1);
    driver.Click("playButton");  // nothing loaded: nothing happens, nothing is asked
    EXPECT_EQ(driver.Prompt().messages.size(), 2u);
    EXPECT_TRUE(driver.WaitUntil([&] { return dialog.Picture()->Picture().isNull(); }));
}

TEST(MainDialogTime, TotalTimeSetsTheTextTheScaleAndTheSliderRange) {
    struct Case {
        uint32_t totalMs;
        uint32_t scale;
        int maximum;
        const char* text;
    };
    const Case cases[] = {
        {32766, 1, 32766, "00時間00分32.766秒"},
        {32767, 10, 3276, "00時間00分32.767秒"},
        {40000, 10, 4000, "00時間00分40.000秒"},
        {327669, 10, 32766, "00時間05分27.669秒"},
        {327670, 100, 3276, "00時間05分27.670秒"},
        {3723456, 1000, 3723, "01時間02分03.456秒"},
        {32767000, 10000, 3276, "09時間06分07.000秒"},
        {360000000, 100000, 3600, "100時間00分00.000秒"},
        {4294967295u, 100000, 42949, "1193時間02分47.295秒"},
    };
    DialogDriver driver;
    MainDialog& dialog = driver.Dialog();
    auto* slider = qobject_cast<QSlider*>(test::Widget(dialog, "slider"));
    for (const Case& c : cases) {
        dialog.SetTotalTime(c.totalMs);
        EXPECT_EQ(dialog.SliderScale(), c.scale) << c.totalMs;
        EXPECT_EQ(slider->maximum(), c.maximum) << c.totalMs;
        EXPECT_EQ(slider->value(), 0) << c.totalMs;
        EXPECT_EQ(LabelText(dialog, "totalTime"), QString::fromUtf8(c.text)) << c.totalMs;
    }
    // The current time moves the slider by the scale of the last total.
    dialog.SetCurrentTime(1234567);
    EXPECT_EQ(slider->value(), 12);
    EXPECT_EQ(dialog.SliderPositionMs(), 1200000u);
    EXPECT_EQ(LabelText(dialog, "currentTime"), QStringLiteral("00時間20分34.567秒"));
}

TEST_F(MainDialogPlayback, RepaintRedrawsThePictureUnderTheSliderWhileIdle) {
    DialogDriver driver({1, 0, {path}});
    MainDialog& dialog = driver.Dialog();
    ASSERT_TRUE(driver.WaitForFirstRepaint());
    driver.Click("stopButton");
    ASSERT_TRUE(driver.WaitForIdle());
    dialog.ShowSliderPosition(200);
    ASSERT_TRUE(WaitForPicture(driver, 5));
    const int drawn = dialog.Picture()->DrawCount();
    dialog.PostRefresh();
    EXPECT_TRUE(driver.WaitUntil([&] { return dialog.Picture()->DrawCount() > drawn; }));
    EXPECT_EQ(ShownPicture(dialog), 5);

    // With the ring empty there is nothing to redraw: the picture area is erased, and a
    // missing picture also sets the time display back to 0.
    dialog.ClearPicture();
    dialog.Notify(EngineEvent::kNoPicture, 0);
    EXPECT_TRUE(driver.WaitUntil([&] {
        return dialog.Picture()->Picture().isNull() &&
               LabelText(dialog, "currentTime") == QStringLiteral("00時間00分00.000秒");
    }));
}

// Counts the paint events of one widget.
class PaintCounter : public QObject {
  public:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
    int paints = 0;
};

// Only the window's own repaints ask for a refresh: the pictures, times and slider of a run
// repaint their controls alone. Otherwise the repaint timer would keep redrawing the
// picture under a slider that lags the run, and could leave the last one on screen.
TEST_F(MainDialogPlayback, ARunRepaintsItsControlsButNotTheDialog) {
    DialogDriver driver(CommandLine(0));
    MainDialog& dialog = driver.Dialog();
    driver.Settle(100);
    PaintCounter counter;
    dialog.installEventFilter(&counter);
    const int drawnBefore = dialog.Picture()->DrawCount();
    ASSERT_TRUE(driver.WaitForIdle());
    EXPECT_GT(dialog.Picture()->DrawCount(), drawnBefore + 5);
    EXPECT_EQ(counter.paints, 0);
    dialog.removeEventFilter(&counter);
    EXPECT_EQ(dialog.SliderPositionMs(), 0u);
}

TEST_F(MainDialogPlayback, EnterDuringARunEndsTheDialogAndItsThreads) {
    DialogDriver driver(CommandLine());
    ASSERT_TRUE(driver.Dialog().IsPlaying());
    driver.PressKey(Qt::Key_Enter);
    EXPECT_FALSE(driver.Dialog().isVisible());
    EXPECT_EQ(driver.Dialog().result(), 1);
    // The driver destroys the dialog with the run still going.
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// The picture covers the dialog in full screen, so no repaint of the dialog redraws it:
// each size change redraws the idle picture at its new size by itself.
TEST_F(MainDialogPlayback, EverySizeChangeRedrawsTheIdlePictureAtItsSize) {
    DialogDriver driver({1, 0, {path}});
    MainDialog& dialog = driver.Dialog();
    ASSERT_TRUE(driver.WaitForIdle());
    ASSERT_TRUE(WaitForPicture(driver, 0));
    const QSize screen(dialog.screen()->geometry().size());
    const struct {
        const char* item;
        QSize size;
    } steps[] = {{"fullScreen", screen},
                 {"restoreSize", {640, 480}},
                 {"sizeM", {320, 240}},
                 {"fullScreen", screen},
                 {"restoreSize", {320, 240}}};
    for (const auto& step : steps) {
        test::Trigger(dialog, step.item);
        EXPECT_TRUE(driver.WaitUntil([&] {
            return dialog.Picture()->DestinationSize() == step.size && ShownPicture(dialog) == 0;
        })) << step.item;
    }
}

// A recording that cannot be opened after a good one: nothing of the good one is left,
// neither its picture nor a time beside the failed one's.
TEST_F(MainDialogPlayback, AFailedOpenClearsThePictureAndBothTimes) {
    const std::string damaged = (folder / "damaged.msd").string();
    ASSERT_EQ(test::WriteVideoRecording(damaged, 1, 5, 40).shown.size(), 5u);
    {
        std::fstream file(damaged, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(msd_header_field::kResolutionCode);
        file.put(9);  // no such resolution
    }
    DialogDriver driver({1, 0, {path}});
    MainDialog& dialog = driver.Dialog();
    ASSERT_TRUE(driver.WaitForIdle());
    driver.Click("stepForwardButton");
    ASSERT_TRUE(WaitForPictureAndTime(driver, 1));
    std::vector<std::string> failures;
    QObject::connect(&dialog, &MainDialog::RecordingOpenFailed,
                     [&](const std::string& failed) { failures.push_back(failed); });

    EXPECT_EQ(dialog.HistoryList().HandleDrop({damaged}), 1);
    EXPECT_TRUE(driver.WaitUntil([&] { return dialog.Picture()->Picture().isNull(); }));
    driver.Settle(100);
    EXPECT_TRUE(dialog.Picture()->Picture().isNull());
    EXPECT_EQ(LabelText(dialog, "currentTime"), QStringLiteral("00時間00分00.000秒"));
    EXPECT_EQ(LabelText(dialog, "totalTime"), QStringLiteral("00時間00分00.000秒"));
    EXPECT_EQ(qobject_cast<QSlider*>(test::Widget(dialog, "slider"))->maximum(), 0);
    EXPECT_EQ(failures, std::vector<std::string>{damaged});

    // The good recording opens again as before.
    ASSERT_EQ(dialog.HistoryList().SelectEntry(0), 1);
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_EQ(LabelText(dialog, "totalTime"), QStringLiteral("00時間00分00.960秒"));
}

// A click beside the thumb moves it by ten seconds, or by a tenth of a shorter recording;
// never by less than one step of the slider.
TEST(MainDialogTime, APageIsTenSecondsOrATenthOfTheRecording) {
    const struct {
        uint32_t totalMs;
        int pageStep;  // in slider steps
    } cases[] = {
        {0, 1},         {960, 96},     {32766, 3276}, {40000, 400},
        {100000, 1000}, {327670, 100}, {3723456, 10}, {360000000, 1},
    };
    DialogDriver driver;
    MainDialog& dialog = driver.Dialog();
    auto* slider = qobject_cast<QSlider*>(test::Widget(dialog, "slider"));
    for (const auto& c : cases) {
        dialog.SetTotalTime(c.totalMs);
        EXPECT_EQ(slider->pageStep(), c.pageStep) << c.totalMs;
    }
}

}  // namespace
}  // namespace qv
