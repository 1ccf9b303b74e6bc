// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QSlider>
#include <QWheelEvent>
#include <filesystem>

#include "DialogDriver.h"
#include "ProtectedRecordings.h"
#include "engine/Player.h"
#include "support/TempFolder.h"
#include "support/VideoRecording.h"
#include "ui/main/MainDialog.h"
#include "ui/widgets/PictureWidget.h"
#include "ui/widgets/ReadoutOverlay.h"

namespace qv {
namespace {

using test::DialogDriver;
using test::TempFolder;

// Sends key, wheel and mouse events to the main window and checks the picture shown, the pace, the
// zoom, the notices and the settings kept for the next window. The Keyboard fixture loads a
// recording of 80 pictures; a test usually puts a known picture up with ShowAt, gives the list,
// the slider or the code box the focus through Focused, and sends keys with SendKey. The ring and
// the picture control are filled by different threads, so checks on what is drawn wait for both.
// The last test works without the fixture and covers settings files that are links.
enum class Focus { kList, kSlider, kCodeBox };

// Sends the press and its release straight to the target, whatever has the focus; both are handled
// before this returns. What the target ignores goes on to its parents, as Qt does with key events.
// The release matters because a waiting repeat is dropped when the key goes up. The text is what a
// line edit inserts, so a key that should type needs it.
void SendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             bool repeat = false, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text, repeat);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text, repeat);
    QApplication::sendEvent(target, &release);
}

// A 160 x 120 recording of 80 pictures 100 ms apart (0 … 7900 ms), loaded but not played.
class Keyboard : public testing::Test {
  protected:
    void SetUp() override {
        path = (folder / "keys.msd").string();
        // Pictures 0 to 79 at 100 ms each put the last one at 7900 ms, the upper limit in the
        // tests below.
        ASSERT_EQ(test::WriteVideoRecording(path, 2, 80, 100).shown.size(), 80u);
        ASSERT_TRUE(driver.WaitForFirstRepaint());
        Load(path);
    }

    void Load(const std::string& recording) { driver.Load(recording); }

    QWidget* Focused(Focus focus) {
        MainDialog& dialog = driver.Dialog();
        QWidget* widget = focus == Focus::kList     ? test::Widget(dialog, "historyList")
                          : focus == Focus::kSlider ? test::Widget(dialog, "slider")
                                                    : test::Widget(dialog, "codeEdit");
        // The window has to be active before a widget in it can hold the focus. A hidden widget
        // cannot take it either, so this helper is of no use in full screen.
        dialog.activateWindow();
        widget->setFocus();
        EXPECT_EQ(QApplication::focusWidget(), widget);
        return widget;
    }

    // The time of the newest picture in the ring, or -1.
    int32_t ShownMs() {
        FrameRing& ring = driver.Dialog().Ring();
        // The player's thread writes the ring, so the slot number and the slot must be read under
        // one lock.
        platform::LockGuard guard(ring.ringLock);
        return ring.newestSlot < 0 ? -1 : ring.ringSlots[ring.newestSlot].timeMs;
    }

    // The time has to be that of a picture, here a multiple of 100: WaitDrawn waits for exactly
    // this value, and 2050 would fail.
    void ShowAt(uint32_t ms) {
        driver.Dialog().PlayerObject()->ShowFrameAt(ms);
        WaitDrawn(ms);
    }

    // The picture reaches the ring through the Player's thread and the picture control (and
    // so its readouts) through the renderer's, each in its own time on a busy machine.
    void WaitDrawn(uint32_t ms) {
        const auto drawn = [&] {
            return ShownMs() == static_cast<int32_t>(ms) &&
                   driver.Dialog().Picture()->DescribedTimeMs() == static_cast<int32_t>(ms);
        };
        // The result is not used, because the assertions that follow report the times actually
        // reached. They end this helper and not the test that called it, which goes on with the
        // failure recorded.
        driver.WaitUntil(drawn);
        driver.Settle();
        ASSERT_EQ(ShownMs(), static_cast<int32_t>(ms));
        ASSERT_EQ(driver.Dialog().Picture()->DescribedTimeMs(), static_cast<int32_t>(ms));
    }

    TempFolder folder;
    std::string path;
    // Declared last and so destroyed first: the window is gone before the folder that holds its
    // recording.
    DialogDriver driver;
};

TEST_F(Keyboard, EveryMovingKeyInTheListTheSliderAndTheCodeBox) {
    struct Case {
        Focus focus;
        int key;
        Qt::KeyboardModifiers modifiers;
        int32_t shownMs;  // from 2000 ms
    };
    // Period and comma move by one picture or 100 ms, Shift with > and < by 1000 ms, Left and
    // Right by 5000 ms. Moves stop at the ends: Left from 2000 ms gives 0, and Up, which would go
    // past the end, gives 7900.
    const Case cases[] = {
        {Focus::kList, Qt::Key_Period, Qt::NoModifier, 2100},
        {Focus::kSlider, Qt::Key_Comma, Qt::NoModifier, 1900},
        {Focus::kCodeBox, Qt::Key_Period, Qt::NoModifier, 2100},
        {Focus::kList, Qt::Key_Greater, Qt::ShiftModifier, 3000},
        {Focus::kSlider, Qt::Key_Less, Qt::ShiftModifier, 1000},
        {Focus::kList, Qt::Key_Right, Qt::NoModifier, 7000},
        {Focus::kSlider, Qt::Key_Left, Qt::NoModifier, 0},
        {Focus::kSlider, Qt::Key_Right, Qt::NoModifier, 7000},
        {Focus::kList, Qt::Key_Up, Qt::NoModifier, 7900},  // past the end: the last picture
        {Focus::kList, Qt::Key_Down, Qt::NoModifier, 0},
        {Focus::kSlider, Qt::Key_End, Qt::NoModifier, 7900},
        {Focus::kList, Qt::Key_Home, Qt::NoModifier, 0},
        {Focus::kCodeBox, Qt::Key_Home, Qt::NoModifier, 0},
        // The code box keeps its arrows and digits.
        {Focus::kCodeBox, Qt::Key_Right, Qt::NoModifier, 2000},
        {Focus::kCodeBox, Qt::Key_Up, Qt::NoModifier, 2000},
        {Focus::kCodeBox, Qt::Key_5, Qt::NoModifier, 2000},
    };
    MainDialog& dialog = driver.Dialog();
    auto* box = qobject_cast<QLineEdit*>(test::Widget(dialog, "codeEdit"));
    // The list of pictures fills after the recording is opened, so the cases wait until it is
    // complete.
    ASSERT_TRUE(driver.WaitUntil([&] { return dialog.Timeline().Pictures().size() == 80; }));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.focus)) + " key " + std::to_string(c.key));
        // Each case starts from 2000 ms again, so no result depends on the case before it.
        ShowAt(2000);
        // Emptied for each case, which leaves the box holding what the last case typed. The check
        // after the loop counts on the digit being that last case.
        box->clear();
        // The line edit inserts the text of the event and not its key code, so the digit has to
        // bring its text along.
        const QString text = c.key == Qt::Key_5 ? QStringLiteral("5") : QString();
        SendKey(Focused(c.focus), c.key, c.modifiers, false, text);
        driver.Settle();
        EXPECT_EQ(ShownMs(), c.shownMs);
        EXPECT_TRUE(dialog.isVisible());
        // A move while paused shows a picture and must not start a run.
        EXPECT_FALSE(dialog.IsPlaying());
    }
    // The digit went into the box, as typed.
    EXPECT_EQ(box->text(), QStringLiteral("5"));
}

TEST_F(Keyboard, EnterInTheCodeBoxAppliesAndEscapeLeavesFullScreenWithoutEndingTheProgram) {
    MainDialog& dialog = driver.Dialog();
    auto* box = qobject_cast<QLineEdit*>(test::Widget(dialog, "codeEdit"));
    QWidget* focused = Focused(Focus::kCodeBox);
    box->setText(QStringLiteral("1234"));
    SendKey(focused, Qt::Key_Return);
    driver.Settle();
    EXPECT_TRUE(dialog.isVisible());
    // Enter is taken by the box and applies the code, so it does not end the program here as it
    // would elsewhere.
    EXPECT_EQ(dialog.AppliedCode().codeValue, 1234);

    // In full screen the controls are hidden: the keys reach the dialog itself.
    test::Trigger(dialog, "sizeM");
    SendKey(Focused(Focus::kList), Qt::Key_F);
    // SizeMode is 2 in full screen and 1 in the M size chosen just before. Leaving full screen, by
    // Escape or by a second F, has to bring back that 1.
    EXPECT_EQ(dialog.SizeMode(), 2);
    SendKey(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.SizeMode(), 1);
    EXPECT_TRUE(dialog.isVisible());
    SendKey(Focused(Focus::kSlider), Qt::Key_F);
    // Sent to the dialog because the slider is hidden by now.
    SendKey(&dialog, Qt::Key_F);
    EXPECT_EQ(dialog.SizeMode(), 1);
    EXPECT_TRUE(dialog.isVisible());
}

// Escape closes what is open first: the key panel, then full screen; only then does it end
// the program, as Enter does where nothing takes it. The window menu's check item makes
// both harmless and is remembered; q ends the program whatever it says.
TEST_F(Keyboard, EscapeClosesWhatIsOpenFirstAndTheQuitKeysFollowTheirSetting) {
    MainDialog& dialog = driver.Dialog();
    ASSERT_TRUE(dialog.QuitKeys());
    EXPECT_TRUE(test::Item(dialog, "quitKeys")->isChecked());
    // Full screen first, then the key panel over it, so that the two Escapes below have to undo
    // them in the reverse order.
    SendKey(&dialog, Qt::Key_F);
    SendKey(&dialog, Qt::Key_Question, Qt::ShiftModifier);
    ASSERT_TRUE(dialog.Picture()->KeyPanelShown());
    SendKey(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.Picture()->KeyPanelShown());
    EXPECT_EQ(dialog.SizeMode(), 2);
    SendKey(&dialog, Qt::Key_Escape);
    // No size was chosen in this test, so full screen gives way to the size at the start, 0.
    EXPECT_EQ(dialog.SizeMode(), 0);
    EXPECT_TRUE(dialog.isVisible());

    test::Trigger(dialog, "quitKeys");
    EXPECT_FALSE(dialog.QuitKeys());
    EXPECT_FALSE(test::Item(dialog, "quitKeys")->isChecked());
    // With the setting off, each key is tried on a control and also, with Ctrl held, on the dialog
    // itself; neither may close the window.
    for (const int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        SendKey(test::Widget(dialog, "historyList"), key);
        SendKey(&dialog, key, Qt::ControlModifier);
        driver.Settle(0);
        EXPECT_TRUE(dialog.isVisible()) << key;
    }
    {
        // The next window starts with the setting as it was left.
        DialogDriver again;
        // The first window is still open, so the setting must have been saved when it was switched
        // and not when the window closes.
        EXPECT_FALSE(again.Dialog().QuitKeys());
        // Q is not covered by the setting and closes the window although the quit keys are off.
        SendKey(&again.Dialog(), Qt::Key_Q);
        EXPECT_FALSE(again.Dialog().isVisible());
    }
    test::Trigger(dialog, "quitKeys");
    // The slider has no use for Enter, so the key travels up to the dialog and ends the program
    // now that the setting is on again.
    SendKey(test::Widget(dialog, "slider"), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 1);
    // Nothing in this test, quitting included, may ask or tell the user anything.
    EXPECT_TRUE(driver.Prompt().messages.empty());
}

TEST_F(Keyboard, SpacePlaysAndPausesButNeverStops) {
    MainDialog& dialog = driver.Dialog();
    ShowAt(3000);
    QWidget* list = Focused(Focus::kList);
    SendKey(list, Qt::Key_Space);
    EXPECT_TRUE(dialog.IsPlaying());
    // Waits for a picture of the run itself, so that the pause below interrupts a run that has
    // really moved on.
    ASSERT_TRUE(driver.WaitUntil([&] { return ShownMs() > 3000; }));
    SendKey(list, Qt::Key_Space);
    EXPECT_FALSE(dialog.IsPlaying());
    // Space must pause and not go through stop, which would show as a count here.
    EXPECT_EQ(dialog.StopPressed(), 0);
    // The run winds down in its own time; the position is checked after that, when a late return
    // to the start would show.
    ASSERT_TRUE(driver.WaitForIdle());
    EXPECT_GT(ShownMs(), 3000);  // paused where it was, not back at the start
}

TEST_F(Keyboard, AHeldStepKeyNeverQueuesMoreThanOneStep) {
    ShowAt(0);
    QWidget* slider = Focused(Focus::kSlider);
    QKeyEvent first(QEvent::KeyPress, Qt::Key_Period, Qt::NoModifier, QStringLiteral("."));
    QApplication::sendEvent(slider, &first);
    // A fresh press acts at once: the step is done before sendEvent returns.
    EXPECT_EQ(ShownMs(), 100);
    // Twenty repeats arrive while the window is busy: they leave one step waiting.
    for (int i = 0; i < 20; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Period, Qt::NoModifier, QStringLiteral("."),
                         true);
        // Repeats are put off instead. None of the twenty moves the picture here, and Settle then
        // runs the single step that was kept, from 100 to 200.
        QApplication::sendEvent(slider, &repeat);
    }
    EXPECT_EQ(ShownMs(), 100);
    driver.Settle();
    EXPECT_EQ(ShownMs(), 200);
    // A repeat left waiting when the key goes up is dropped.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Comma, Qt::NoModifier, QStringLiteral(","), true);
    // Carried out, this step would go back to 100. Staying at 200 shows that the release threw it
    // away.
    QApplication::sendEvent(slider, &repeat);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Comma, Qt::NoModifier, QStringLiteral(","));
    QApplication::sendEvent(slider, &up);
    driver.Settle();
    EXPECT_EQ(ShownMs(), 200);
}

TEST_F(Keyboard, SpeedKeysChangeTheRunsPaceAndSayIt) {
    MainDialog& dialog = driver.Dialog();
    QWidget* list = Focused(Focus::kList);
    SendKey(list, Qt::Key_Space);
    ASSERT_TRUE(dialog.IsPlaying());
    // The reference is used again after another recording is loaded, so the window has to keep the
    // same player.
    Player& player = *dialog.PlayerObject();
    SendKey(list, Qt::Key_BracketRight);
    // The bracket keys double and halve the pace: ] takes 1 to 2, and three times [ goes through 1
    // and 0.5 to 0.25.
    EXPECT_EQ(player.Rate(), 2.0);
    EXPECT_EQ(dialog.Notice(), "×2");
    SendKey(list, Qt::Key_BracketLeft);
    SendKey(list, Qt::Key_BracketLeft);
    SendKey(list, Qt::Key_BracketLeft);
    EXPECT_EQ(player.Rate(), 0.25);
    const std::vector<std::string> lines = dialog.Picture()->ReadoutText();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("×¼"), std::string::npos) << lines[0];
    // A move during the run starts it again at the same pace.
    SendKey(list, Qt::Key_Right);
    // Right jumps 5000 ms ahead. Playing that far at a quarter of the pace would take 20 seconds,
    // so it is the jump that gets there.
    ASSERT_TRUE(driver.WaitUntil([&] { return ShownMs() >= 5000; }));
    EXPECT_TRUE(dialog.IsPlaying());
    EXPECT_EQ(player.Rate(), 0.25);
    SendKey(list, Qt::Key_Backspace);
    EXPECT_EQ(player.Rate(), 1.0);
    test::Click(dialog, "stopButton");
    // The speed is chosen again below with no run under way, so the old run has to be over first.
    ASSERT_TRUE(driver.WaitForIdle());
    // Chosen while paused, a speed holds at the next play.
    SendKey(list, Qt::Key_BracketRight);
    EXPECT_EQ(dialog.Notice(), "×2");
    SendKey(list, Qt::Key_Space);
    ASSERT_TRUE(dialog.IsPlaying());
    EXPECT_EQ(player.Rate(), 2.0);
    test::Click(dialog, "stopButton");
    ASSERT_TRUE(driver.WaitForIdle());
    // Clears the ×2 chosen above, so that it has no part in the rate checked after the sound
    // recording is loaded.
    SendKey(list, Qt::Key_Backspace);

    const std::string sound = (folder / "tone.msd").string();
    ASSERT_TRUE(test::WriteGsmTone(sound, 0, 2000));
    Load(sound);
    // A recording with sound plays at ×1 alone: the key leaves the rate as it is, and the notice
    // says so.
    SendKey(Focused(Focus::kList), Qt::Key_BracketRight);
    EXPECT_EQ(player.Rate(), 1.0);
    EXPECT_EQ(dialog.Notice(), "音声の録画は ×1 でのみ再生します");
}

TEST_F(Keyboard, TheWheelStepsOnlyWhileNoRunIsUnderWay) {
    MainDialog& dialog = driver.Dialog();
    ShowAt(1000);
    QWidget* slider = test::Widget(dialog, "slider");
    // Qt counts 120 for one notch of a common wheel. One notch moves one picture, so 120 goes from
    // 1000 to 1100 ms and -240 goes two back to 900.
    const auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(10, 10), slider->mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(slider, &event);
    };
    wheel(120);
    EXPECT_EQ(ShownMs(), 1100);
    wheel(-240);
    EXPECT_EQ(ShownMs(), 900);
    // The slider catches up with the picture once the waiting events are handled, later than the
    // ring does.
    driver.Settle();
    EXPECT_EQ(qobject_cast<QSlider*>(slider)->value(), 900);  // the slider follows the picture
    test::Click(dialog, "playButton");
    const int32_t before = qobject_cast<QSlider*>(slider)->value();
    // Ten notches back would show clearly on the slider. The check allows a larger value, because
    // the run itself may have moved it on.
    wheel(-1200);
    EXPECT_GE(qobject_cast<QSlider*>(slider)->value(), before);
    test::Click(dialog, "stopButton");
    // The run has to be over before the fixture takes the window down.
    ASSERT_TRUE(driver.WaitForIdle());
}

TEST_F(Keyboard, ReadoutsFollowThePictureAndTheirSwitchIsRemembered) {
    MainDialog& dialog = driver.Dialog();
    // The readouts are those of the picture drawn, which the renderer draws in its own time.
    const auto drawn = [&](const char* first) {
        return driver.WaitUntil([&] {
            const std::vector<std::string> now = dialog.Picture()->ReadoutText();
            return !now.empty() && now[0] == first;
        });
    };
    ShowAt(2000);
    // Pictures are counted from 1 and packets from 0: at 2000 ms, with 100 ms between pictures,
    // this is picture 21 in packet 20.
    ASSERT_TRUE(drawn("コマ 21 / 80  パケット 20  00時間00分02.000秒"));
    std::vector<std::string> lines = dialog.Picture()->ReadoutText();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "2026-01-01 00:00:02  key");
    SendKey(Focused(Focus::kList), Qt::Key_Period);
    ASSERT_TRUE(drawn("コマ 22 / 80  パケット 21  00時間00分02.100秒"));
    lines = dialog.Picture()->ReadoutText();
    // A step adds its notice as a third line; ShowAt gives none, which is why there were two
    // before.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "2026-01-01 00:00:02  diff");
    EXPECT_EQ(lines[2], "コマ送り +1");

    SendKey(Focused(Focus::kList), Qt::Key_I);
    EXPECT_FALSE(dialog.ReadoutsShown());
    EXPECT_TRUE(dialog.Picture()->ReadoutText().empty());
    EXPECT_FALSE(test::Item(dialog, "readouts")->isChecked());
    // Remembered: the next window starts without them.
    MainDialog next(StartupRequest{}, "/usr/bin/quenvista",
                    std::make_unique<test::ScriptedPrompt>());
    // The first window is still open, so the choice must have been stored as soon as it was made.
    EXPECT_FALSE(next.ReadoutsShown());
    test::Trigger(dialog, "readouts");
    EXPECT_TRUE(dialog.ReadoutsShown());
    EXPECT_TRUE(test::Item(dialog, "readouts")->isChecked());
}

TEST_F(Keyboard, TheKeyPanelOpensWithQuestionMarkAndAnyKeyClosesItDoingNothingElse) {
    MainDialog& dialog = driver.Dialog();
    ShowAt(1000);
    QWidget* list = Focused(Focus::kList);
    SendKey(list, Qt::Key_Question, Qt::ShiftModifier);
    EXPECT_TRUE(dialog.Picture()->KeyPanelShown());
    SendKey(list, Qt::Key_Period);
    EXPECT_FALSE(dialog.Picture()->KeyPanelShown());
    // The key that closes the panel is used up by that; the step it stands for elsewhere does not
    // happen.
    EXPECT_EQ(ShownMs(), 1000);
    SendKey(list, Qt::Key_F1);
    EXPECT_TRUE(dialog.Picture()->KeyPanelShown());
    SendKey(list, Qt::Key_Escape);
    EXPECT_FALSE(dialog.Picture()->KeyPanelShown());
    // Escape would end the program with nothing open, but here it has closed the panel and no
    // more.
    EXPECT_TRUE(dialog.isVisible());

    // Every key and the footer fit the picture's height, in L and in M (in two columns
    // where one is too tall).
    for (const char* size : {"sizeL", "sizeM"}) {
        test::Trigger(dialog, size);
        driver.Settle();
        PictureWidget& picture = *dialog.Picture();
        // Laid out from the picture's own font, size and rows, so the check follows the panel when
        // keys are added to it.
        const KeyPanelLayout layout = LayOutKeyPanel(
            picture.font(), picture.rect(), picture.KeyPanelRows(), picture.KeyPanelFooter());
        // The grid must have a cell for each row; 24 rows in two columns, for example, need at
        // least 12 per column.
        EXPECT_GE(layout.rowsPerColumn * layout.columns,
                  static_cast<int>(picture.KeyPanelRows().size()));
        // Two lines are counted on top of the rows: 12 rows at a line height of 20 need 280
        // pixels.
        EXPECT_LE((layout.rowsPerColumn + 2) * layout.lineHeight, picture.rect().height()) << size;
    }
}

TEST_F(Keyboard, GoToRefusesInsideTheBoxAndShowsTheExactPicture) {
    MainDialog& dialog = driver.Dialog();
    // Going to a picture by its number needs the complete list of pictures.
    ASSERT_TRUE(driver.WaitUntil([&] { return dialog.Timeline().Pictures().size() == 80; }));
    ShowAt(0);
    // The prompt enters these in turn. "abc" is no position and "#81" lies beyond the 80 pictures,
    // so both are refused with a reason while the box stays open; "#12" is taken. Numbers count
    // from 1, which puts it at 11 × 100 = 1100 ms.
    driver.Prompt().goToTexts = {"abc", "#81", "#12"};
    SendKey(Focused(Focus::kSlider), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(driver.Prompt().goToReasons.size(), 2u);
    EXPECT_EQ(ShownMs(), 1100);
    EXPECT_EQ(dialog.Notice(), "→ #12");
    // 5050 ms falls between the pictures at 5000 and 5100.
    driver.Prompt().goToTexts = {"0:05.050"};
    test::Trigger(dialog, "goTo");  // the window menu's item
    EXPECT_EQ(ShownMs(), 5000);     // the last picture at or before
    // With no text left to enter, the prompt acts as a user who cancels.
    driver.Prompt().goToTexts = {};
    test::Trigger(dialog, "goTo");  // cancelled: nothing changes
    EXPECT_EQ(ShownMs(), 5000);
}

TEST_F(Keyboard, AFailedOpenSaysWhyOverTheClearedPicture) {
    MainDialog& dialog = driver.Dialog();
    const std::string damaged = (folder / "damaged.msd").string();
    {
        MsdWriter writer(WriterOptions::VideoRecording(2));
        // Changes the header and leaves the packet as it is, so the open fails on the resolution
        // code.
        writer.damageHeader = [](MsdHeader& header) { header.resolutionCode = 9; };
        writer.AddPacket(WriterPacket().Video(0));
        ASSERT_TRUE(writer.Finish(damaged));
    }
    Load(damaged);
    const std::vector<std::string> lines = dialog.Picture()->ReadoutText();
    ASSERT_FALSE(lines.empty());
    // The reason stands last in the readouts, below whatever else they show.
    EXPECT_EQ(lines.back(), "開けません: 壊れています (bad resolution code 9)");
    EXPECT_EQ(dialog.OpenFailureShown(), "開けません: 壊れています (bad resolution code 9)");
    // It stays under later notices until the next open.
    SendKey(Focused(Focus::kList), Qt::Key_BracketRight);
    // The speed key brings a notice of its own, and the reason must still be the last line after
    // it.
    EXPECT_NE(dialog.Picture()->ReadoutText().back().find("壊れています"), std::string::npos);
    // A folder may carry the name of a recording; the message then asks for a file and does not
    // call it damaged.
    std::filesystem::create_directory(folder / "folder.msd");
    Load((folder / "folder.msd").string());
    EXPECT_EQ(dialog.OpenFailureShown(),
              "開けません: フォルダーです (録画ファイルを選んでください)");
}

TEST_F(Keyboard, ButtonsAndTheSliderHaveAccessibleNamesAndTheSliderSaysWhereItIs) {
    MainDialog& dialog = driver.Dialog();
    const std::pair<const char*, const char*> names[] = {
        {"stillButton", "静止"},         {"goToStartButton", "頭"},
        {"stepBackButton", "コマ戻"},    {"stopButton", "停止"},
        {"playButton", "再生"},          {"pauseButton", "一時停"},
        {"stepForwardButton", "コマ送"}, {"fastForwardButton", "早送"},
        {"applyCodeButton", "適用"},     {"slider", "再生位置"},
    };
    for (const auto& [id, name] : names) {
        EXPECT_EQ(test::Widget(dialog, id)->accessibleName(), QString::fromUtf8(name)) << id;
        // The text is left open here; it just has to be there for a screen reader.
        EXPECT_FALSE(test::Widget(dialog, id)->accessibleDescription().isEmpty()) << id;
    }
    ASSERT_TRUE(driver.WaitUntil([&] { return dialog.Timeline().Pictures().size() == 80; }));
    ShowAt(2000);
    const QString described = QStringLiteral("再生時間 00時間00分02.000秒、コマ 21 / 80");
    // The result is not used, as the check after it prints the text that was found.
    driver.WaitUntil(
        [&] { return test::Widget(dialog, "slider")->accessibleDescription() == described; });
    EXPECT_EQ(test::Widget(dialog, "slider")->accessibleDescription(), described);
    EXPECT_EQ(dialog.SliderToolTip(0),
              QStringLiteral("録画時間 00時間00分00.000秒\n撮影時刻 2026-01-01 00:00:00"));
    // Tab follows the layout: slider, history list, code box, apply.
    QWidget* widget = test::Widget(dialog, "slider");
    std::vector<QWidget*> order;
    // Collects the slider and the next three stops. The focus chain also holds widgets that take
    // no focus or are hidden, so the inner loop passes over them; it comes to an end because the
    // slider itself is a stop.
    for (int i = 0; i < 4; ++i) {
        order.push_back(widget);
        widget = widget->nextInFocusChain();
        while (widget->focusPolicy() == Qt::NoFocus || !widget->isVisible()) {
            widget = widget->nextInFocusChain();
        }
    }
    EXPECT_EQ(order[1], test::Widget(dialog, "historyList"));
    EXPECT_EQ(order[2], test::Widget(dialog, "codeEdit"));
    EXPECT_EQ(order[3], test::Widget(dialog, "applyCodeButton"));
}

// The digits adjust the display except in the code box, which keeps them; the zoom keys
// work everywhere, and zoom and adjustments stay while stepping.
TEST_F(Keyboard, DigitsAdjustTheDisplayAndTheZoomStaysWhileStepping) {
    MainDialog& dialog = driver.Dialog();
    PictureWidget& picture = *dialog.Picture();
    ShowAt(1000);
    QWidget* list = Focused(Focus::kList);
    SendKey(list, Qt::Key_2, Qt::NoModifier, false, QStringLiteral("2"));
    SendKey(list, Qt::Key_2, Qt::NoModifier, false, QStringLiteral("2"));
    SendKey(list, Qt::Key_5, Qt::NoModifier, false, QStringLiteral("5"));
    // One press changes a value by 5: 2 twice raises the first to 10, and 5 once lowers the third,
    // the gamma named in the notice, to -5.
    EXPECT_EQ(picture.Adjustment(), (DisplayAdjustment{10, 0, -5}));
    EXPECT_EQ(dialog.Notice(), "ガンマ −5");
    std::vector<std::string> lines = picture.ReadoutText();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "2026-01-01 00:00:01  key  adjusted");

    // Both + and = zoom in while Ctrl is held, one level each, which together gives level 2 or
    // ×2.0.
    SendKey(list, Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, false,
            QStringLiteral("+"));
    SendKey(list, Qt::Key_Equal, Qt::ControlModifier, false, QStringLiteral("="));
    EXPECT_EQ(picture.Zoom().Level(), 2);
    EXPECT_EQ(dialog.Notice(), "拡大 ×2.0");
    SendKey(list, Qt::Key_Period, Qt::NoModifier, false, QStringLiteral("."));
    // The step has to be drawn before the zoom and adjustments are checked, or they would be those
    // of the old picture.
    WaitDrawn(1100);
    EXPECT_EQ(picture.Zoom().Level(), 2);
    EXPECT_FALSE(picture.Adjustment().Neutral());

    QLineEdit* code = qobject_cast<QLineEdit*>(Focused(Focus::kCodeBox));
    code->clear();
    // Outside the box 0 ends the zoom and 7 clears the adjustments, as the end of this test shows.
    // In the box they are typed and change neither.
    SendKey(code, Qt::Key_0, Qt::NoModifier, false, QStringLiteral("0"));
    SendKey(code, Qt::Key_7, Qt::NoModifier, false, QStringLiteral("7"));
    EXPECT_EQ(code->text(), "07");
    EXPECT_EQ(picture.Zoom().Level(), 2);
    EXPECT_FALSE(picture.Adjustment().Neutral());
    // Zoom keys come with Ctrl and type nothing, so they work in the box too: level 2 goes down to
    // 1.
    SendKey(code, Qt::Key_Minus, Qt::ControlModifier, false, QStringLiteral("-"));
    EXPECT_EQ(picture.Zoom().Level(), 1);
    code->clear();

    list = Focused(Focus::kList);
    SendKey(list, Qt::Key_7, Qt::NoModifier, false, QStringLiteral("7"));
    EXPECT_TRUE(picture.Adjustment().Neutral());
    // The word "adjusted" goes away with the adjustments.
    EXPECT_EQ(picture.ReadoutText()[1], "2026-01-01 00:00:01  diff");
    SendKey(list, Qt::Key_0, Qt::NoModifier, false, QStringLiteral("0"));
    EXPECT_FALSE(picture.Zoom().Zoomed());
}

// Ctrl + wheel zooms at the pointer; a drag with the left button pans the zoomed picture.
TEST_F(Keyboard, CtrlWheelZoomsAtThePointerAndADragPans) {
    MainDialog& dialog = driver.Dialog();
    PictureWidget& picture = *dialog.Picture();
    ShowAt(1000);
    // A quarter in from the left and top of the picture, turned into the dialog's coordinates
    // because the events are sent to the dialog.
    const QPoint inPicture =
        picture.mapTo(&dialog, QPoint(picture.width() / 4, picture.height() / 4));
    const auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(inPicture), QPointF(dialog.mapToGlobal(inPicture)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&dialog, &event);
    };
    wheel(240, Qt::ControlModifier);
    EXPECT_EQ(picture.Zoom().Level(), 2);
    EXPECT_EQ(ShownMs(), 1000);                         // zooming is no step
    // At level 2 half the picture's width is in view. The point at 0.25 stays where it was, a
    // quarter into the view, so the view begins at 0.25 - 0.25 × 0.5 = 0.125.
    EXPECT_NEAR(picture.Zoom().View().x, 0.125, 0.01);  // a quarter in stays a quarter in
    wheel(120, Qt::NoModifier);                         // without Ctrl the wheel still steps
    EXPECT_EQ(ShownMs(), 1100);
    EXPECT_EQ(picture.Zoom().Level(), 2);

    const auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), QPointF(dialog.mapToGlobal(at)), Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &event);
    };
    const double before = picture.Zoom().View().x;
    mouse(QEvent::MouseButtonPress, inPicture, Qt::LeftButton);
    // Dragging to the right uncovers what lies to the left, so x gets smaller: a tenth of the
    // width at half the view is 0.1 × 0.5 = 0.05.
    mouse(QEvent::MouseMove, inPicture + QPoint(picture.width() / 10, 0), Qt::LeftButton);
    // Qt gives the buttons still held after the event, so a release of the one button comes with
    // none.
    mouse(QEvent::MouseButtonRelease, inPicture + QPoint(picture.width() / 10, 0), Qt::NoButton);
    EXPECT_NEAR(picture.Zoom().View().x, before - 0.05, 0.01);  // a tenth of the area at 2x
    EXPECT_NEAR(picture.Zoom().View().y, 0.125, 0.01);
    mouse(QEvent::MouseMove, inPicture, Qt::NoButton);  // after the release: no pan
    EXPECT_NEAR(picture.Zoom().View().x, before - 0.05, 0.01);
}

// A settings file (or its folder) that is a link is only read: the file it points to keeps
// its content and the window says why nothing was saved; a plain one is written as before.
TEST(Settings, ALinkedSettingsFileIsNeverWrittenThrough) {
    for (const bool linkFolder : {false, true}) {
        DialogDriver driver;
        MainDialog& dialog = driver.Dialog();
        // Asks QSettings for the path under these two names, so the test does not have to know
        // where the platform keeps it.
        const QString file = QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Quenvista"), QStringLiteral("quenvista"))
                                 .fileName();
        const std::filesystem::path conf = QFile::encodeName(file).toStdString();
        const TempFolder elsewhere;
        // Has to bear the name of the settings file: when the folder is the link, the window's
        // path leads to this file.
        const std::filesystem::path rc = elsewhere / "quenvista.conf";
        // Content that is no settings file, so that any write through the link would show.
        const std::string content = "alias ls='ls --color'\n";
        test::WriteTextFile(rc, content);
        // Makes room for the link. The window is already open by now, so the link has to be
        // noticed when the setting is saved and not just at the start.
        std::filesystem::remove_all(conf.parent_path());
        std::filesystem::create_directories(conf.parent_path().parent_path());
        if (linkFolder) {
            std::filesystem::create_directory_symlink(elsewhere.Path(), conf.parent_path());
        } else {
            std::filesystem::create_directories(conf.parent_path());
            std::filesystem::create_symlink(rc, conf);
        }
        // The switch works in the window although it cannot be saved.
        test::Trigger(dialog, "readouts");
        EXPECT_FALSE(dialog.ReadoutsShown());
        EXPECT_EQ(test::ReadTextFile(rc), content) << linkFolder;
        EXPECT_NE(dialog.Notice().find("symbolic link"), std::string::npos) << dialog.Notice();

        std::filesystem::remove(linkFolder ? conf.parent_path() : conf);  // the link itself
        // Puts a real folder where the folder link was; in the other case the folder is still
        // there and this does nothing.
        std::filesystem::create_directories(conf.parent_path());
        // The same window saves again once the link is gone, so the earlier refusal must not last.
        test::Trigger(dialog, "readouts");
        EXPECT_TRUE(dialog.ReadoutsShown());
        EXPECT_NE(test::ReadTextFile(conf).find("shown=true"), std::string::npos);
    }
}

}  // namespace
}  // namespace qv
