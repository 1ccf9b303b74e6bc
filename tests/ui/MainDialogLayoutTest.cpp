// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QWindow>

#include "DialogDriver.h"
#include "ui/main/MainDialog.h"

namespace qv {
namespace {

using test::DialogDriver;

TEST(MainDialogLayout, ControlsHaveTheirKindsAndTexts) {
    DialogDriver driver;
    MainDialog& dialog = driver.Dialog();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("QUENvista2"));
    EXPECT_TRUE(dialog.font().families().contains(QStringLiteral("Noto Sans CJK JP")));
    EXPECT_EQ(dialog.font().pointSize(), 9);

    const struct {
        const char* id;
        const char* text;
    } buttons[] = {{"stillButton", "静止"},         {"goToStartButton", "頭"},
                   {"stepBackButton", "コマ戻"},    {"stopButton", "停止"},
                   {"playButton", "再生"},          {"pauseButton", "一時停"},
                   {"stepForwardButton", "コマ送"}, {"fastForwardButton", "早送"}};
    for (const auto& button : buttons) {
        // qobject_cast gives null for a widget of another kind, so the assertion below checks the
        // type and also guards the calls that follow.
        auto* push = qobject_cast<QPushButton*>(test::Widget(dialog, button.id));
        ASSERT_NE(push, nullptr) << button.id;
        // With the visible text gone, the accessible name is what still tells a screen reader
        // which button this is.
        EXPECT_EQ(push->accessibleName(), QString::fromUtf8(button.text)) << button.id;
        // The bitmap replaces the text.
        EXPECT_TRUE(push->text().isEmpty()) << button.id;
        // QIcon does not scale a bitmap up, so a full 35 by 35 result means that the icon is at
        // least that large; a missing icon would give an empty size.
        EXPECT_EQ(push->icon().pixmap(35, 35).size(), QSize(35, 35)) << button.id;
    }
    const struct {
        const char* id;
        const char* text;
    } labels[] = {{"historyHeading", "再生履歴"},      {"currentTimeLabel", "再生時間"},
                  {"totalTimeLabel", "総録画時間"},    {"currentTime", "00時間00分00.000秒"},
                  {"totalTime", "00時間00分00.000秒"}, {"codeLabel", "セキュリティコード"}};
    for (const auto& label : labels) {
        auto* text = qobject_cast<QLabel*>(test::Widget(dialog, label.id));
        ASSERT_NE(text, nullptr) << label.id;
        EXPECT_EQ(text->text(), QString::fromUtf8(label.text)) << label.id;
    }
    EXPECT_NE(qobject_cast<QGroupBox*>(test::Widget(dialog, "transportBox")), nullptr);
    EXPECT_NE(qobject_cast<QGroupBox*>(test::Widget(dialog, "timeBox")), nullptr);
    EXPECT_NE(qobject_cast<QListWidget*>(test::Widget(dialog, "historyList")), nullptr);
    auto* slider = qobject_cast<QSlider*>(test::Widget(dialog, "slider"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->orientation(), Qt::Horizontal);
    EXPECT_EQ(slider->tickPosition(), QSlider::NoTicks);
    auto* code = qobject_cast<QLineEdit*>(test::Widget(dialog, "codeEdit"));
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->echoMode(), QLineEdit::Password);
    EXPECT_EQ(code->maxLength(), 8);
    // text() returns the real content, not the masked display, so the field itself holds eight
    // asterisks, exactly its maximum length.
    EXPECT_EQ(code->text(), QStringLiteral("********"));
    EXPECT_EQ(qobject_cast<QPushButton*>(test::Widget(dialog, "applyCodeButton"))->text(),
              QStringLiteral("適用"));
}

TEST(MainDialogLayout, WindowedLayoutsPlaceEveryControlExactly) {
    struct Place {
        const char* id;
        QRect large;
        QRect medium;
    };
    // The two layouts differ by the picture's change from 640x480 to 320x240. Whatever lies below
    // the picture moves up by 240 and whatever lies right of it moves left by 320: applyCodeButton
    // goes from (775, 545) to (455, 305). Only the picture, its frame and the history list change
    // size; the list loses 240 in height. A new control needs a row here that follows the same
    // shifts.
    const Place places[] = {
        {"pictureFrame", {5, 5, 650, 490}, {5, 5, 330, 250}},
        {"picture", {10, 10, 640, 480}, {10, 10, 320, 240}},
        {"transportBox", {5, 495, 330, 85}, {5, 255, 330, 85}},
        {"slider", {15, 510, 310, 25}, {15, 270, 310, 25}},
        {"stillButton", {12, 540, 35, 35}, {12, 300, 35, 35}},
        {"goToStartButton", {52, 540, 35, 35}, {52, 300, 35, 35}},
        {"stepBackButton", {92, 540, 35, 35}, {92, 300, 35, 35}},
        {"stopButton", {132, 540, 35, 35}, {132, 300, 35, 35}},
        {"playButton", {172, 540, 35, 35}, {172, 300, 35, 35}},
        {"pauseButton", {212, 540, 35, 35}, {212, 300, 35, 35}},
        {"stepForwardButton", {252, 540, 35, 35}, {252, 300, 35, 35}},
        {"fastForwardButton", {292, 540, 35, 35}, {292, 300, 35, 35}},
        {"historyHeading", {660, 5, 200, 20}, {340, 5, 200, 20}},
        {"historyList", {660, 30, 200, 465}, {340, 30, 200, 225}},
        {"timeBox", {660, 495, 200, 85}, {340, 255, 200, 85}},
        {"currentTimeLabel", {665, 510, 50, 15}, {345, 270, 50, 15}},
        {"currentTime", {745, 510, 110, 15}, {425, 270, 110, 15}},
        {"totalTimeLabel", {665, 525, 60, 15}, {345, 285, 60, 15}},
        {"totalTime", {745, 525, 110, 15}, {425, 285, 110, 15}},
        {"codeLabel", {665, 540, 100, 15}, {345, 300, 100, 15}},
        {"codeEdit", {665, 555, 100, 20}, {345, 315, 100, 20}},
        {"applyCodeButton", {775, 545, 75, 30}, {455, 305, 75, 30}},
    };
    DialogDriver driver;
    MainDialog& dialog = driver.Dialog();
    // L comes twice, so the second pass proves that coming back from M restores each position and
    // does not merely shift from the last one.
    for (int mode : {0, 1, 0}) {
        ASSERT_EQ(dialog.ApplyLayout(mode), 1);
        EXPECT_EQ(dialog.SizeMode(), mode);
        // This is the outer size, title bar and borders included, whereas the table's positions
        // are inside the window. The outer sizes also differ by 320 by 240.
        EXPECT_EQ(dialog.frameGeometry().size(), mode == 0 ? QSize(870, 610) : QSize(550, 370));
        for (const Place& place : places) {
            QWidget* control = test::Widget(dialog, place.id);
            EXPECT_EQ(control->geometry(), mode == 0 ? place.large : place.medium)
                << "control " << place.id << " mode " << mode;
            EXPECT_TRUE(control->isVisible()) << place.id;
        }
        EXPECT_EQ(test::Item(dialog, "sizeL")->isChecked(), mode == 0);
        EXPECT_EQ(test::Item(dialog, "sizeM")->isChecked(), mode == 1);
    }
}

TEST(MainDialogLayout, FullScreenShowsOnlyThePictureAndReturnsToThePreviousMode) {
    DialogDriver driver;
    MainDialog& dialog = driver.Dialog();
    // Going to M first makes the previous mode differ from the L the window starts in. From L, a
    // return that ignored the previous mode and simply chose L would pass unnoticed.
    test::Trigger(dialog, "sizeM");
    test::Trigger(dialog, "fullScreen");
    const QSize screen = dialog.screen()->geometry().size();
    EXPECT_EQ(dialog.SizeMode(), 2);
    EXPECT_EQ(dialog.PreviousSizeMode(), 1);
    EXPECT_EQ(QSize(dialog.ScreenWidth(), dialog.ScreenHeight()), screen);
    EXPECT_EQ(dialog.geometry(), QRect(QPoint(0, 0), screen));
    // Asked of the native window behind the widget, not of the widget's own flags.
    EXPECT_TRUE(dialog.windowHandle()->flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(test::Widget(dialog, "pictureFrame")->geometry(), QRect(QPoint(0, 0), screen));
    // Both widgets cover the screen from (0, 0), so the 5-pixel margin that the windowed layouts
    // keep between frame and picture is gone.
    EXPECT_EQ(test::Widget(dialog, "picture")->geometry(), QRect(QPoint(0, 0), screen));
    for (const char* id : {"transportBox", "slider", "stillButton", "historyHeading", "playButton",
                           "historyList", "currentTime", "codeEdit", "applyCodeButton"}) {
        EXPECT_FALSE(test::Widget(dialog, id)->isVisible()) << id;
    }
    // The check marks stay as they were when full screen was entered.
    EXPECT_TRUE(test::Item(dialog, "sizeM")->isChecked());

    test::Trigger(dialog, "restoreSize");
    EXPECT_EQ(dialog.SizeMode(), 1);
    EXPECT_FALSE(dialog.windowHandle()->flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(test::Widget(dialog, "historyList")->isVisible());
    EXPECT_TRUE(dialog.isVisible());
}

TEST(MainDialogLayout, DoubleClickOnThePictureSwitchesSizes) {
    DialogDriver driver;
    MainDialog& dialog = driver.Dialog();
    driver.DoubleClick(QPoint(5, 5));  // on the frame, outside the picture
    EXPECT_EQ(dialog.SizeMode(), 0);
    driver.DoubleClick(QPoint(10, 10));  // the picture's corner counts
    EXPECT_EQ(dialog.SizeMode(), 1);
    // The window is in M now, with the picture at (10, 10) and 320 by 240 in size. Its last pixel
    // is (329, 249), so (330, 250) lies one past it: the hit test includes the sum of position and
    // size at the far edge.
    driver.DoubleClick(QPoint(330, 250));  // so does the far corner
    EXPECT_EQ(dialog.SizeMode(), 0);
    // Entered from L, so the double click below has L to return to.
    test::Trigger(dialog, "fullScreen");
    driver.DoubleClick(QPoint(400, 300));
    EXPECT_EQ(dialog.SizeMode(), 0);  // full screen returns to L
}

TEST(MainDialogLayout, ContextMenusFollowTheSizeMode) {
    DialogDriver driver;
    MainDialog& dialog = driver.Dialog();
    // In L this point lies over the history list, which starts at x = 660. The helper returns null
    // when no menu of the window opens.
    EXPECT_EQ(driver.RightClickAndPick(QPoint(700, 100), nullptr), nullptr);  // outside the picture

    QMenu* shown = driver.RightClickAndPick(QPoint(100, 100), nullptr);
    ASSERT_EQ(shown, dialog.WindowMenu());
    QStringList texts;
    // Separators become "-", so one comparison covers the texts, their order and their grouping.
    // The & marks and the part after a tab belong to the action's text and have to match too.
    for (QAction* action : shown->actions()) {
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    EXPECT_EQ(texts, (QStringList{"ファイルを追加(&I)",
                                  "ファイルを削除(&D)",
                                  "-",
                                  "一覧から削除(&C)",
                                  "一覧からすべて削除(&A)",
                                  "-",
                                  "表示サイズ変更(&S)",
                                  "-",
                                  "MSDファイルを関連付ける(&R)",
                                  "-",
                                  "フル画面表示(&F)",
                                  "-",
                                  "情報表示(&V)",
                                  "移動...(&G)\tCtrl+G",
                                  "拡大表示をなめらかにする(&Z)",
                                  "Enter と Esc で終了する(&Q)",
                                  "比較...(&O)",
                                  "-",
                                  "ブックマーク一覧(&B)\tCtrl+B",
                                  "ブックマークの書き出し...(&K)",
                                  "ブックマークの読み込み...(&P)",
                                  "書き出し(In → Out)...(&E)",
                                  "ファイルを検証...(&Y)",
                                  "記録機の時計を補正...(&L)",
                                  "-",
                                  "動きのある区間(&W)",
                                  "動きのしきい値...(&T)",
                                  "-",
                                  "キャンセル(&C)"}));
    for (const char* id : {"addFile", "deleteFile", "removeEntry", "removeAllEntries"}) {
        EXPECT_TRUE(test::Item(dialog, id)->isEnabled()) << id;
    }
    // Compared with the dialog's own state, because this test does not set the registration
    // itself.
    EXPECT_EQ(test::Item(dialog, "registerAssociation")->isChecked(),
              dialog.AssociationRegistered() == 1);

    // Picking "Mサイズ" through the menu switches to M.
    driver.RightClickAndPick(QPoint(100, 100), "sizeM");
    EXPECT_EQ(dialog.SizeMode(), 1);

    test::Trigger(dialog, "fullScreen");
    // The same point opens a different menu now: the size mode decides which one, not the
    // position.
    shown = driver.RightClickAndPick(QPoint(100, 100), nullptr);
    ASSERT_EQ(shown, dialog.FullScreenMenu());
    // The list is reused, so without this the window menu's texts would still stand in front.
    texts.clear();
    for (QAction* action : shown->actions()) {
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    EXPECT_EQ(texts, (QStringList{"再生(&P)", "停止(&S)", "一時停止(&O)", "早送り(&F)",
                                  "コマ戻し(&R)", "コマ送り(&N)", "頭だし(&T)", "-",
                                  "元のサイズ(&D)", "-", "キャンセル(&C)"}));
    // M was in use when full screen was entered, so the item leads back to M and not to L.
    driver.RightClickAndPick(QPoint(100, 100), "restoreSize");
    EXPECT_EQ(dialog.SizeMode(), 1);
}

TEST(MainDialogLayout, EnterAndEscapeEndTheDialog) {
    // Escape gives 2, which is not QDialog's Rejected (0), so callers must not compare the result
    // with Qt's constants. Each key gets a driver of its own, since the first key press closes the
    // dialog.
    for (const auto& [key, result] : {std::pair{Qt::Key_Return, 1}, std::pair{Qt::Key_Escape, 2}}) {
        DialogDriver driver;
        driver.PressKey(key);
        EXPECT_FALSE(driver.Dialog().isVisible());
        EXPECT_EQ(driver.Dialog().result(), result);
    }
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

QRect AvailableArea(MainDialog& dialog) {
    // The available area leaves out panels and docks, so a caption hidden behind one of them
    // counts as off the screen.
    return dialog.screen()->availableGeometry();
}

// The first layout is made while the window is hidden, before its frame is known; it must
// still give the frame, not the client area, the outer size of L.
TEST(MainDialogLayout, TheFirstLayoutEqualsTheOneAfterMAndBack) {
    DialogDriver driver;
    MainDialog& dialog = driver.Dialog();
    // Both rectangles are kept. The outer size alone could be right while the client area or the
    // position differed from a later layout.
    const QRect firstFrame = dialog.frameGeometry();
    const QRect firstClient = dialog.geometry();
    EXPECT_EQ(firstFrame.size(), QSize(870, 610));
    test::Trigger(dialog, "sizeM");
    EXPECT_EQ(dialog.frameGeometry().size(), QSize(550, 370));
    test::Trigger(dialog, "sizeL");
    EXPECT_EQ(dialog.frameGeometry(), firstFrame);
    EXPECT_EQ(dialog.geometry(), firstClient);
}

// Every way back from full screen, and a start in M, leaves the caption on the screen.
TEST(MainDialogLayout, TheFrameStaysOnTheScreen) {
    // All three start from M in full screen, so restoreSize is expected to give M's outer size,
    // the same as sizeM, and only sizeL gives 870 by 610.
    const struct {
        const char* name;
        const char* leave;  // the item that leaves full screen
        QSize outer;
    } cases[] = {
        {"RestoreSize", "restoreSize", {550, 370}},
        {"SizeL", "sizeL", {870, 610}},
        {"SizeM", "sizeM", {550, 370}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogDriver driver;
        MainDialog& dialog = driver.Dialog();
        test::Trigger(dialog, "sizeM");
        test::Trigger(dialog, "fullScreen");
        test::Trigger(dialog, c.leave);
        // The window system may still move or resize the window after the item has acted, so the
        // geometry is read only after this wait.
        driver.Settle(20);
        // Only the top left corner has to be on the screen. The caption can then be reached even
        // where the screen is too small for the whole window.
        EXPECT_TRUE(AvailableArea(dialog).contains(dialog.frameGeometry().topLeft()))
            << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y();
        EXPECT_EQ(dialog.frameGeometry().size(), c.outer);
        // A window without a frame has equal inner and outer rectangles.
        EXPECT_NE(dialog.frameGeometry(), dialog.geometry());  // the frame is back
    }
}

TEST(MainDialogLayout, FullScreenIsTheWindowsFullScreenState) {
    DialogDriver driver;
    MainDialog& dialog = driver.Dialog();
    test::Trigger(dialog, "fullScreen");
    // A frameless window of the screen's size would satisfy the geometry checks of the earlier
    // test; this one requires the state that the window manager knows about.
    EXPECT_TRUE(dialog.windowState().testFlag(Qt::WindowFullScreen));
    EXPECT_TRUE(dialog.isVisible());
    test::Trigger(dialog, "restoreSize");
    EXPECT_FALSE(dialog.windowState().testFlag(Qt::WindowFullScreen));
    // M was never chosen here, so the previous mode is the initial L.
    EXPECT_EQ(dialog.frameGeometry().size(), QSize(870, 610));
}

// The bitmap covers the whole face: a press shifts it under a sunken edge. Held or not,
// no transport button takes the keyboard focus.
TEST(MainDialogLayout, TransportButtonsShowAPressAndTakeNoFocus) {
    DialogDriver driver;
    MainDialog& dialog = driver.Dialog();
    for (const char* id : {"stillButton", "goToStartButton", "stepBackButton", "stopButton",
                           "playButton", "pauseButton", "stepForwardButton", "fastForwardButton"}) {
        auto* button = qobject_cast<QPushButton*>(test::Widget(dialog, id));
        ASSERT_NE(button, nullptr) << id;
        // A focused push button takes the space bar as a press, so focus on one of these would
        // keep that key from the rest of the window.
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << id;
        EXPECT_EQ(button->size(), QSize(35, 35)) << id;
        const QImage up = button->grab().toImage();
        // setDown changes only the look and emits no clicked signal, so the button's command does
        // not run while it is drawn.
        button->setDown(true);
        const QImage down = button->grab().toImage();
        button->setDown(false);
        // Releasing has to restore the face exactly, pixel for pixel.
        EXPECT_EQ(button->grab().toImage(), up) << id;
        // Fatal, because the comparisons below say nothing about a press if both images are the
        // same.
        ASSERT_NE(down, up) << id;
        // The face moved one pixel right and down...
        int moved = 0;
        // x and y run from 3 to 30, which is 28 values each, so 28 * 28 = 784 pixels are compared.
        // The pixel at (3, 3) when up has to appear at (4, 4) when down, and (30, 30) at (31, 31).
        // The range leaves out the outer pixels, where the sunken edge is drawn over the bitmap.
        for (int y = 3; y < 31; ++y) {
            for (int x = 3; x < 31; ++x) {
                moved += down.pixel(x + 1, y + 1) == up.pixel(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(moved, 28 * 28) << id;
        // ...under an edge that is dark at the top left and light at the bottom right.
        EXPECT_LT(qGray(down.pixel(1, 1)), qGray(down.pixel(33, 33))) << id;
    }
}

}  // namespace
}  // namespace qv
