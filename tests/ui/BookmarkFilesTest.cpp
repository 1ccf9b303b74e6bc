// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <filesystem>

#include "DialogDriver.h"
#include "ScriptedPrompt.h"
#include "container/ContentKey.h"
#include "engine/Player.h"
#include "review/Sidecar.h"
#include "support/CaptureRecording.h"
#include "support/TempFolder.h"
#include "ui/main/MainDialog.h"

namespace qv {
namespace {

// Bookmarks exported as JSON come back into a copy of the recording whose sidecar is gone
// (another machine), once; a file of another recording is refused by both names.
TEST(BookmarkFiles, AnExportComesBackIntoACopyAndNotIntoAnotherRecording) {
    test::TempFolder folder;
    const std::string path = (folder / "cam.msd").string();
    // Built with '2' where the other recording gets '3', so the two differ in content and the last
    // import has something to refuse.
    const test::CaptureRecording recording = test::WriteCaptureRecording(path, '2', kNoCompanions);
    const std::string other = (folder / "other.msd").string();
    test::WriteCaptureRecording(other, '3', kNoCompanions);
    test::DialogDriver driver;
    MainDialog& dialog = driver.Dialog();
    // The path alone is not enough: the timeline has to hold its pictures before a bookmark can
    // refer to one. The count comes from the first recording, so a file loaded here must have as
    // many pictures as that one.
    const auto load = [&](const std::string& file) {
        driver.Load(file);
        return driver.WaitUntil([&] {
            return dialog.PlayerObject()->Path() == file &&
                   dialog.Timeline().Pictures().size() == recording.pictures.size();
        });
    };
    ASSERT_TRUE(load(path));
    // Picture numbers count from 1 and the vector from 0, so number 4 reads pictures[3].
    for (const uint32_t number : {4u, 11u}) {
        dialog.PlayerObject()->ShowFrameAt(recording.pictures[number - 1].timeMs);
        driver.Settle();
        // The answer has to be in place before the key press, because sendEvent delivers the press
        // at once.
        driver.Prompt().bookmarkNotes = {"at " + std::to_string(number)};
        QKeyEvent press(QEvent::KeyPress, Qt::Key_M, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &press);
        driver.Settle(0);
    }
    ASSERT_EQ(dialog.Marks().Bookmarks().size(), 2u);
    const std::string json = (folder / "marks.json").string();
    driver.Prompt().chosenFiles = {json};
    test::Trigger(dialog, "exportBookmarks");
    ASSERT_TRUE(std::filesystem::exists(json));
    EXPECT_NE(test::ReadTextFile(json).find("\"cam.msd\""), std::string::npos);

    std::string key, reason;
    ASSERT_TRUE(ContentKeyOf(path, key, reason)) << reason;
    // The sidecar is found by a key taken from the content, which a copy shares. If it stayed, the
    // copy would open with its bookmarks and the import would prove nothing.
    std::filesystem::remove(SidecarStore(SidecarStore::DefaultFolder()).PathOf(key));
    const std::string copy = (folder / "copy elsewhere.msd").string();
    std::filesystem::copy_file(path, copy);
    ASSERT_TRUE(load(copy));
    EXPECT_TRUE(dialog.Marks().Bookmarks().empty());
    // The second round imports the same file again: still two bookmarks, and a notice that starts
    // with "0 " instead of "2 ".
    for (const int round : {0, 1}) {
        driver.Prompt().chosenFiles = {json};
        test::Trigger(dialog, "importBookmarks");
        ASSERT_EQ(dialog.Marks().Bookmarks().size(), 2u) << round;
        EXPECT_EQ(dialog.Marks().Bookmarks()[1].note, "at 11");
        EXPECT_EQ(dialog.Marks().Bookmarks()[1].at.picture->number, 11u);
        EXPECT_EQ(dialog.Notice().rfind(round == 0 ? "2 " : "0 ", 0), 0u) << dialog.Notice();
    }
    nlohmann::json kept;
    // The key was taken from the first path while the copy is open, so this also shows that both
    // use one sidecar.
    ASSERT_TRUE(
        SidecarStore(SidecarStore::DefaultFolder()).ReadSection(key, "bookmarks", kept, reason));
    EXPECT_EQ(kept.size(), 2u);

    ASSERT_TRUE(load(other));
    driver.Prompt().chosenFiles = {json};
    test::Trigger(dialog, "importBookmarks");
    EXPECT_TRUE(dialog.Marks().Bookmarks().empty());
    ASSERT_EQ(driver.Prompt().messages.size(), 1u);
    const std::string& said = driver.Prompt().messages[0].text;
    EXPECT_NE(said.find("cam.msd"), std::string::npos) << said;
    EXPECT_NE(said.find("other.msd"), std::string::npos) << said;
}

}  // namespace
}  // namespace qv
