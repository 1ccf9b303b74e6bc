// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAction>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>
#include <string>

#include "DialogDriver.h"
#include "engine/Player.h"
#include "support/TempFolder.h"
#include "support/VideoRecording.h"
#include "ui/main/MainDialog.h"

namespace qv {
namespace {

using test::DialogDriver;
using test::TempFolder;

// The history, the still and the association as the window's commands reach them.
class MainDialogFeatures : public testing::Test {
  protected:
    // A failed ASSERT here makes googletest skip the test body, so no test runs against a
    // recording with fewer than 20 pictures. paths[0] is first.msd and paths[1] is second.msd.
    void SetUp() override {
        for (const char* name : {"first.msd", "second.msd"}) {
            paths.push_back((folder / name).string());
            ASSERT_EQ(test::WriteVideoRecording(paths.back(), 1, 20, 50).shown.size(), 20u);
        }
    }

    // Plays a file manager's part by sending the drag's entry and then the drop. sendEvent is
    // synchronous, so the mime data on the stack outlives both events, and the dialog's handlers
    // have returned before the caller looks at the result.
    void Drop(DialogDriver& driver, const std::vector<std::string>& dropped) {
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& path : dropped) {
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
        }
        data.setUrls(urls);
        // Qt delivers a drop to the widget that accepted the drag's entry.
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&driver.Dialog(), &enter);
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&driver.Dialog(), &drop);
    }

    // Reads the slot under the ring's lock. The tests take -1 to mean that there is no picture.
    static int32_t NewestSlot(MainDialog& dialog) {
        platform::LockGuard guard(dialog.Ring().ringLock);
        return dialog.Ring().newestSlot;
    }

    // A member of the fixture, while each test's DialogDriver is a local: the window is destroyed
    // before the folder object is.
    TempFolder folder;
    std::vector<std::string> paths;
};

TEST_F(MainDialogFeatures, DroppedRecordingsEnterTheHistory) {
    DialogDriver driver;
    MainDialog& dialog = driver.Dialog();
    // Two files in one drop are refused as a whole. The first is not taken either, so the history
    // stays empty.
    Drop(driver, paths);
    ASSERT_EQ(driver.Prompt().messages.size(), 1u);
    EXPECT_EQ(driver.Prompt().messages[0].text, "一度にドロップできるファイルは1つです。");
    EXPECT_TRUE(dialog.HistoryList().HistoryPaths().empty());

    Drop(driver, {paths[1]});
    EXPECT_EQ(dialog.HistoryList().HistoryPaths(), std::vector<std::string>{paths[1]});
    EXPECT_EQ(dialog.PlayerObject()->Path(), paths[1]);
    EXPECT_NE(NewestSlot(dialog), -1);
}

TEST_F(MainDialogFeatures, EntrySelectedDuringARunIsLoadedWhenTheRunHasStopped) {
    DialogDriver driver;
    MainDialog& dialog = driver.Dialog();
    Drop(driver, {paths[0]});
    Drop(driver, {paths[1]});
    auto* list = qobject_cast<QListWidget*>(test::Widget(dialog, "historyList"));
    // Selecting a row while nothing plays loads it at once, as the next assertion shows by not
    // waiting. It also makes row 0 current, so that picking row 1 below is a real change of
    // selection.
    list->setCurrentRow(0);
    ASSERT_EQ(dialog.PlayerObject()->Path(), paths[0]);
    driver.Click("playButton");
    ASSERT_TRUE(dialog.IsPlaying());

    // During a run the new entry cannot be checked at once: the path is compared only after the
    // player is idle.
    list->setCurrentRow(1);
    EXPECT_TRUE(driver.WaitForIdle());
    EXPECT_EQ(dialog.PlayerObject()->Path(), paths[1]);
    EXPECT_EQ(dialog.HistoryList().CurrentEntry(), 1);
}

TEST_F(MainDialogFeatures, RemovingTheLastEntryLeavesNoPictureAndNothingToPlay) {
    DialogDriver driver;
    MainDialog& dialog = driver.Dialog();
    Drop(driver, {paths[0]});
    ASSERT_NE(NewestSlot(dialog), -1);
    // Removing the only entry has to clear the shown picture as well as the list. Otherwise the
    // still button would have something to save and the play button something to start.
    test::Trigger(dialog, "removeEntry");
    EXPECT_EQ(NewestSlot(dialog), -1);
    EXPECT_EQ(dialog.HistoryList().CurrentEntry(), -1);
    driver.Click("playButton");
    EXPECT_FALSE(dialog.IsPlaying());
    driver.Click("stillButton");  // no picture: nothing is asked
    EXPECT_EQ(driver.Prompt().stillNameRequests, 0);
}

TEST_F(MainDialogFeatures, StillButtonSavesBesideTheProgram) {
    // The second argument is the program's path. Only its folder matters to this test: the still
    // is expected at shot.jpg in that folder, not beside a working directory.
    DialogDriver driver({}, (folder / "quenvista").string());
    Drop(driver, {paths[0]});
    // Queued before the click, because the name is asked for while the click is being handled.
    driver.Prompt().stillNames = {"shot.jpg"};
    driver.Click("stillButton");
    EXPECT_TRUE(std::filesystem::exists(folder / "shot.jpg"));
    ASSERT_EQ(driver.Prompt().messages.size(), 1u);
    EXPECT_EQ(driver.Prompt().messages[0].text,
              "静止画保存成功 \n" + (folder / "shot.jpg").string());
}

TEST_F(MainDialogFeatures, RegisteringTheAssociationSetsItsCheckMark) {
    DialogDriver driver({}, (folder / "quenvista").string());
    MainDialog& dialog = driver.Dialog();
    EXPECT_EQ(dialog.AssociationRegistered(), 0);
    test::Trigger(dialog, "registerAssociation");
    EXPECT_EQ(dialog.AssociationRegistered(), 1);
    // The click has to land on the picture for the menu to open, so the point is taken from the
    // widget's current geometry instead of being fixed.
    const QPoint picture = test::Widget(dialog, "picture")->geometry().center();
    // The null id opens the menu without picking an item. The check mark is read after that, as a
    // user would see it.
    ASSERT_NE(driver.RightClickAndPick(picture, nullptr), nullptr);
    EXPECT_TRUE(test::Item(dialog, "registerAssociation")->isChecked());
}

}  // namespace
}  // namespace qv
