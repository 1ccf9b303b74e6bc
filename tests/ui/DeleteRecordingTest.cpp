// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QLabel>
#include <QSlider>
#include <filesystem>

#include "DialogDriver.h"
#include "ScriptedPrompt.h"
#include "engine/Player.h"
#include "support/TempFolder.h"
#include "support/VideoRecording.h"
#include "ui/main/History.h"
#include "ui/main/MainDialog.h"
#include "ui/widgets/PictureWidget.h"

namespace qv {
namespace {

// The id must be the objectName of a QLabel in the dialog; for another kind of widget the cast
// gives null.
QString LabelText(MainDialog& dialog, const char* id) {
    return qobject_cast<QLabel*>(test::Widget(dialog, id))->text();
}

// Deleting the recording on screen, the only one in the list, leaves nothing of it: no
// picture, times and slider at zero, no marks; the question named it and offered No first.
TEST(DeleteRecording, TheWindowClearsTheDeletedRecording) {
    test::TempFolder folder;
    const std::string path = (folder / "gone.msd").string();
    ASSERT_EQ(test::WriteVideoRecording(path, 1, 5, 40).shown.size(), 5u);
    test::DialogDriver driver({1, 0, {path}});
    MainDialog& dialog = driver.Dialog();
    ASSERT_TRUE(driver.WaitForIdle());
    // The step puts a picture on the screen, so that the empty picture awaited after the deletion
    // is a real change.
    driver.Click("stepForwardButton");
    ASSERT_TRUE(driver.WaitUntil([&] { return !dialog.Picture()->Picture().isNull(); }));
    // Zero is also what an empty window shows, so the total time has to differ from it first.
    ASSERT_NE(LabelText(dialog, "totalTime"), QStringLiteral("00時間00分00.000秒"));

    // The answer is queued before the call, because DeleteSelectedFile asks its question and acts
    // on the reply before it returns 1.
    driver.Prompt().answers = {Prompt::Answer::Yes};
    ASSERT_EQ(dialog.HistoryList().DeleteSelectedFile(), 1);
    ASSERT_EQ(driver.Prompt().messages.size(), 1u);
    EXPECT_NE(driver.Prompt().messages[0].text.find(path), std::string::npos);
    EXPECT_TRUE(driver.Prompt().messages[0].defaultNo);
    EXPECT_FALSE(std::filesystem::exists(path));
    // Waiting pumps the event loop, so the picture may be cleared by an event handled after
    // DeleteSelectedFile has returned; the labels, slider and marks are read after that.
    EXPECT_TRUE(driver.WaitUntil([&] { return dialog.Picture()->Picture().isNull(); }));
    EXPECT_EQ(LabelText(dialog, "currentTime"), QStringLiteral("00時間00分00.000秒"));
    EXPECT_EQ(LabelText(dialog, "totalTime"), QStringLiteral("00時間00分00.000秒"));
    EXPECT_EQ(qobject_cast<QSlider*>(test::Widget(dialog, "slider"))->maximum(), 0);
    EXPECT_TRUE(dialog.Marks().Bookmarks().empty());
    EXPECT_EQ(dialog.Notice(), "削除しました: " + path);
    EXPECT_EQ(dialog.OpenFailureShown(), "");
}

}  // namespace
}  // namespace qv
