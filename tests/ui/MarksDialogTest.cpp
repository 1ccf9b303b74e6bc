// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <filesystem>

#include "DialogDriver.h"
#include "ScriptedPrompt.h"
#include "container/ContentKey.h"
#include "engine/Player.h"
#include "review/BookmarkCsv.h"
#include "review/Sidecar.h"
#include "support/CaptureRecording.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "ui/evidence/ExportDialog.h"
#include "ui/main/MainDialog.h"
#include "ui/widgets/BookmarkPanel.h"
#include "ui/widgets/MarkedSlider.h"

namespace qv {
namespace {

using test::DialogDriver;

// A recording of 30 pictures whose packet indices run ahead of their numbers, loaded idle.
class MarksDialog : public testing::Test {
  protected:
    // The dialog exists before this runs, since driver is a member, so the recording is written to
    // disk first and loaded only once the window has painted. A fatal failure here, or in the Load
    // it calls, keeps the test body from running.
    void SetUp() override {
        recording = test::WriteCaptureRecording(path, '2', kNoCompanions);
        ASSERT_EQ(recording.pictures.size(), test::CaptureRecording::kPictures);
        ASSERT_TRUE(driver.WaitForFirstRepaint());
        Load(path);
    }

    // Waits first for the Player to take the new path and then for the timeline to hold all
    // pictures. The count compared is that of the fixture's own recording, so whatever is loaded
    // through here must have the same number of pictures. A failed wait ends only this helper, not
    // the calling test.
    void Load(const std::string& recordingPath) {
        driver.Load(recordingPath);
        ASSERT_TRUE(driver.WaitUntil(
            [&] { return driver.Dialog().PlayerObject()->Path() == recordingPath; }));
        ASSERT_TRUE(driver.WaitUntil([&] {
            return driver.Dialog().Timeline().Pictures().size() == recording.pictures.size();
        }));
    }

    // sendEvent calls the handler before it returns, and Settle(0) then gives events posted by
    // that handler their turn. The press goes to the dialog itself, whichever control has the
    // focus, and no release follows it.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&driver.Dialog(), &press);
        driver.Settle(0);
    }

    // The time of picture number (from 1).
    uint32_t TimeOf(uint32_t number) const { return recording.pictures[number - 1].timeMs; }

    // The time of the newest picture in the ring, or -1 while the ring is empty. The lock is held
    // over both reads so that the slot number and the time belong together. The ring can be ahead
    // of what the window has drawn.
    int32_t ShownMs() {
        FrameRing& ring = driver.Dialog().Ring();
        platform::LockGuard guard(ring.ringLock);
        return ring.newestSlot < 0 ? -1 : ring.ringSlots[ring.newestSlot].timeMs;
    }

    // The marks take the picture the window shows, which the renderer draws after the ring
    // holds it (late under a sanitizer): wait for both, then for the window's own events.
    void ShowPicture(uint32_t number) {
        driver.Dialog().PlayerObject()->ShowFrameAt(TimeOf(number));
        ASSERT_TRUE(driver.WaitUntil([&] {
            PictureFacts facts;
            uint32_t drawnMs = 0;
            return ShownMs() == static_cast<int32_t>(TimeOf(number)) &&
                   driver.Dialog().Picture()->ShownPicture(facts, drawnMs) &&
                   drawnMs == TimeOf(number);
        }));
        driver.Settle();
    }

    // Reads the section back through a new store, so a test sees what was saved and not what the
    // dialog holds in memory. The key comes from the bytes of path, which makes it valid for
    // renamed copies of that file as well.
    nlohmann::json Section(const std::string& section) {
        std::string key;
        std::string reason;
        EXPECT_TRUE(ContentKeyOf(path, key, reason));
        nlohmann::json value;
        EXPECT_TRUE(
            SidecarStore(SidecarStore::DefaultFolder()).ReadSection(key, section, value, reason))
            << reason;
        return value;
    }

    test::TempFolder folder;
    // Built from folder, which must therefore be declared before it. Members are destroyed in
    // reverse order, so driver goes first, while the folder object still exists.
    std::string path = (folder / "capture.msd").string();
    test::CaptureRecording recording;
    DialogDriver driver;
};

TEST_F(MarksDialog, MarksAndBookmarksAreKeptByContentSoARenamedCopyHasThem) {
    MainDialog& dialog = driver.Dialog();
    ShowPicture(5);
    Key(Qt::Key_A);
    ShowPicture(20);
    Key(Qt::Key_B);
    ShowPicture(12);
    // One note for two presses of M: the first press uses it up, and the second finds no answer
    // left, which counts as Escape. The request count of 2 below proves that the box was opened
    // both times.
    driver.Prompt().bookmarkNotes = {"門, \"白い車\""};
    Key(Qt::Key_M);
    // Escape in the note box adds nothing.
    Key(Qt::Key_M);
    EXPECT_EQ(driver.Prompt().bookmarkNoteRequests, 2);
    ASSERT_EQ(dialog.Marks().Bookmarks().size(), 1u);

    const MarkPoint twelve = dialog.Marks().Bookmarks()[0].at;
    ASSERT_TRUE(twelve.picture);
    EXPECT_EQ(twelve.picture->number, 12u);
    // Numbers count from 1 and the vector from 0, so picture 12 is pictures[11]. The packet index
    // is checked separately because it differs from the picture number in this recording.
    EXPECT_EQ(twelve.picture->packetIndex, recording.pictures[11].packetIndex);
    EXPECT_EQ(Section("marks")["in"]["picture"], 5);
    EXPECT_EQ(Section("bookmarks")[0]["note"], "門, \"白い車\"");
    const MarkedRange range = dialog.Marks().Range();
    EXPECT_TRUE(range.marked);
    EXPECT_EQ(range.startMs, TimeOf(5));
    EXPECT_EQ(range.endMs, TimeOf(20));
    const SliderMarks& drawn =
        static_cast<MarkedSlider*>(test::Widget(dialog, "slider"))->ShownMarks();
    EXPECT_EQ(drawn.inMs, TimeOf(5));
    EXPECT_EQ(drawn.outMs, TimeOf(20));
    EXPECT_EQ(drawn.bookmarkMs, std::vector<uint32_t>{TimeOf(12)});

    // Another recording has none; the renamed copy of this one has them all again.
    const std::string other = (folder / "other.msd").string();
    // The other type digit gives different content and so a different key, under which nothing has
    // been stored.
    test::WriteCaptureRecording(other, '1', kNoCompanions);
    Load(other);
    EXPECT_FALSE(dialog.Marks().In());
    EXPECT_TRUE(dialog.Marks().Bookmarks().empty());
    const std::string copy = (folder / "renamed copy.msd").string();
    // Same bytes under a new name give the same content key, which is how the copy finds the marks
    // made on the first file.
    std::filesystem::copy_file(path, copy);
    Load(copy);
    ASSERT_TRUE(dialog.Marks().In());
    EXPECT_EQ(dialog.Marks().In()->picture->number, 5u);
    EXPECT_EQ(dialog.Marks().Out()->picture->number, 20u);
    ASSERT_EQ(dialog.Marks().Bookmarks().size(), 1u);
    EXPECT_EQ(dialog.Marks().Bookmarks()[0].note, "門, \"白い車\"");
    EXPECT_TRUE(driver.Prompt().messages.empty());

    // The same key on the marked picture clears the mark, and that is saved too.
    ShowPicture(5);
    Key(Qt::Key_A);
    EXPECT_FALSE(dialog.Marks().In());
    // A cleared mark is stored as null, and Out must stay as it was: clearing one end leaves the
    // other alone.
    EXPECT_TRUE(Section("marks")["in"].is_null());
    EXPECT_EQ(Section("marks")["out"]["picture"], 20);
}

TEST_F(MarksDialog, TheLoopStartsAgainAtInWhenTheRunReachesOutAtEverySpeed) {
    MainDialog& dialog = driver.Dialog();
    Key(Qt::Key_L);
    EXPECT_FALSE(dialog.Looping());  // nothing to loop yet
    ShowPicture(6);
    Key(Qt::Key_A);
    ShowPicture(16);
    Key(Qt::Key_B);
    Key(Qt::Key_L);
    ASSERT_TRUE(dialog.Looping());
    const int32_t in = static_cast<int32_t>(TimeOf(6));
    const int32_t out = static_cast<int32_t>(TimeOf(16));
    // x1, x16, and fast-forward (as fast as pictures decode).
    for (const int faster : {0, 4, -1}) {
        SCOPED_TRACE(faster);
        // Starts ahead of In at picture 6, so the run enters the marked range by itself and the
        // first jump back can come only from reaching Out.
        ShowPicture(3);
        if (faster < 0) {
            driver.Click("fastForwardButton");
        } else {
            Key(Qt::Key_Space);
        }
        for (int i = 0; i < faster; ++i) {
            Key(Qt::Key_BracketRight);
        }
        ASSERT_TRUE(dialog.IsPlaying());
        // Twice past Out and back between In and Out.
        int restarts = 0;
        // Taken before the wait so that the first poll has a time to compare with.
        int32_t last = ShownMs();
        ASSERT_TRUE(driver.WaitUntil(
            [&] {
                const int32_t now = ShownMs();
                // The whole chain of conditions decides between 1 and 0. A restart counts only if
                // the time fell from Out or later to a time in the range, In included and Out not:
                // from picture 17 to picture 7 counts, from 15 to 7 does not. A poll can miss the
                // pictures past Out, in which case that round is not counted and a later one must
                // be.
                restarts += now < last && last >= out && now >= in && now < out ? 1 : 0;
                last = now;
                return restarts >= 2;
            },
            20000))
            << "restarts " << restarts << ", playing " << dialog.IsPlaying();
        // The window follows the run's pictures: a fast run shows a few past Out (at full
        // speed it may reach the end) before it starts again, but it never stops.
        EXPECT_TRUE(dialog.IsPlaying());
        // Space started the run above and pauses it here. The run must be idle before the next
        // speed begins, because ShowPicture waits for one fixed picture to stay the newest.
        Key(Qt::Key_Space);
        ASSERT_TRUE(driver.WaitForIdle());
        Key(Qt::Key_Backspace);
    }
    Key(Qt::Key_L);
    EXPECT_FALSE(dialog.Looping());
}

TEST_F(MarksDialog, PageKeysTheListAndTheCsvExport) {
    MainDialog& dialog = driver.Dialog();
    driver.Prompt().bookmarkNotes = {"early", "late, \"quoted\""};
    ShowPicture(4);
    Key(Qt::Key_M);
    ShowPicture(24);
    Key(Qt::Key_M);
    // Stands between the two bookmarks, at 4 and 24, so both directions have a target. The steps
    // then show that a key with no further bookmark in its direction stays put: from 24 PageDown
    // gives 24, and from 4 PageUp gives 4.
    ShowPicture(10);
    const struct {
        int key;
        uint32_t picture;
    } steps[] = {{Qt::Key_PageDown, 24},
                 {Qt::Key_PageDown, 24},
                 {Qt::Key_PageUp, 4},
                 {Qt::Key_PageUp, 4},
                 {Qt::Key_PageDown, 24}};
    for (const auto& step : steps) {
        Key(step.key);
        driver.Settle();
        EXPECT_EQ(ShownMs(), static_cast<int32_t>(TimeOf(step.picture))) << step.picture;
    }

    // With Ctrl the key opens the bookmark list; B alone would set Out.
    Key(Qt::Key_B, Qt::ControlModifier);
    BookmarkPanel* panel = dialog.Bookmarks();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    QTableWidget* table = panel->Table();
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("#4"));
    table->selectRow(0);
    panel->JumpToCurrent();
    driver.Settle();
    EXPECT_EQ(ShownMs(), static_cast<int32_t>(TimeOf(4)));
    // Changing the item's text makes the table emit itemChanged, as an edit by hand would. The new
    // note must reach both the marks in memory and the stored section.
    table->item(0, 3)->setText(QStringLiteral("renamed"));
    EXPECT_EQ(dialog.Marks().Bookmarks()[0].note, "renamed");
    EXPECT_EQ(Section("bookmarks")[0]["note"], "renamed");

    const std::string csv = (folder / "marks.csv").string();
    driver.Prompt().chosenFiles = {csv};
    test::Trigger(dialog, "exportBookmarks");
    ASSERT_EQ(driver.Prompt().fileRequests.size(), 1u);
    EXPECT_TRUE(driver.Prompt().fileRequests[0].forSaving);
    RecordingIdentity identity;
    std::string reason;
    ASSERT_TRUE(IdentifyRecording(path, identity, reason)) << reason;
    // The expected text is built from the bookmarks as they are now, so the file must contain the
    // renamed note. This compares the export with the formatter and does not check the format
    // itself.
    EXPECT_EQ(test::ReadTextFile(csv), BookmarksCsv(dialog.Marks().Bookmarks(), identity));

    // Row 0 is still the current one from selectRow above, so the bookmark at picture 4 goes and
    // the one at 24 remains.
    panel->RemoveCurrent();
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(Section("bookmarks").size(), 1u);
    EXPECT_EQ(Section("bookmarks")[0]["note"], "late, \"quoted\"");
    EXPECT_TRUE(driver.Prompt().messages.empty());
}

TEST_F(MarksDialog, ADamagedSidecarIsReportedAndKeptAsideOnTheNextChange) {
    std::string key;
    std::string reason;
    ASSERT_TRUE(ContentKeyOf(path, key, reason));
    const std::filesystem::path file = SidecarStore(SidecarStore::DefaultFolder()).PathOf(key);
    test::WriteTextFile(file, "{\"bookmarks\": [");
    const std::string copy = (folder / "copy.msd").string();
    std::filesystem::copy_file(path, copy);
    // The copy shares the content key and so meets the damaged sidecar, while its different path
    // lets Load see that a new recording has been opened.
    Load(copy);
    ASSERT_TRUE(driver.WaitUntil([&] { return !driver.Prompt().messages.empty(); }));
    ASSERT_EQ(driver.Prompt().messages.size(), 1u);
    EXPECT_NE(driver.Prompt().messages[0].text.find("damaged"), std::string::npos);
    ShowPicture(7);
    Key(Qt::Key_A);
    // The first change moves the unreadable text aside unaltered, and the mark goes into a fresh
    // sidecar under the old name.
    EXPECT_EQ(test::ReadTextFile(file.string() + ".bad"), "{\"bookmarks\": [");
    EXPECT_EQ(Section("marks")["in"]["picture"], 7);
    // Where the old file went is said, with its path.
    ASSERT_EQ(driver.Prompt().messages.size(), 2u);
    EXPECT_NE(driver.Prompt().messages[1].text.find(file.string() + ".bad"), std::string::npos)
        << driver.Prompt().messages[1].text;

    // Nesting far too deep is refused unread; a folder others may write to is refused with
    // a box at the open and once more at the first change, then in the readout alone.
    test::WriteTextFile(file, std::string(600000, '[') + std::string(600000, ']'));
    // Goes back to the first name, again so that the path changes and the sidecar is read anew.
    Load(path);
    ASSERT_TRUE(driver.WaitUntil([&] { return driver.Prompt().messages.size() == 3; }));
    EXPECT_NE(driver.Prompt().messages[2].text.find("nested too deep"), std::string::npos)
        << driver.Prompt().messages[2].text;
    std::filesystem::permissions(file.parent_path(), std::filesystem::perms::all);
    Load(copy);
    ASSERT_TRUE(driver.WaitUntil([&] { return driver.Prompt().messages.size() == 4; }));
    EXPECT_NE(driver.Prompt().messages[3].text.find("written by others"), std::string::npos)
        << driver.Prompt().messages[3].text;
    Key(Qt::Key_A);
    Key(Qt::Key_A);
    // Four boxes came from the opens, and the first press adds the fifth. The second press adds
    // none and leaves its message in the notice only.
    EXPECT_EQ(driver.Prompt().messages.size(), 5u);
    EXPECT_NE(driver.Dialog().Notice().find("written by others"), std::string::npos);
    std::filesystem::permissions(file.parent_path(), std::filesystem::perms::owner_all);
}

// Two windows on one recording: each adds, renames and removes its own bookmarks, and
// neither loses what the other wrote meanwhile; both lists come back after a restart.
TEST_F(MarksDialog, TwoWindowsKeepEachOthersBookmarks) {
    MainDialog& first = driver.Dialog();
    auto prompt = std::make_unique<test::ScriptedPrompt>();
    // Taken before the move below empties the pointer. The prompt itself stays where it is, so the
    // reference can still script answers and read messages while the second window lives.
    test::ScriptedPrompt& secondPrompt = *prompt;
    MainDialog second(StartupRequest{1, 1, {path}}, "/usr/bin/quenvista", std::move(prompt));
    second.show();
    ASSERT_TRUE(driver.WaitUntil([&] {
        return second.PlayerObject() != nullptr && second.PlayerObject()->Path() == path &&
               second.Timeline().Pictures().size() == recording.pictures.size();
    }));
    // Does for the second window what ShowPicture and Key do for the driver's own, as those reach
    // only the driver's dialog. The note list is replaced on each call, so every press of M has
    // exactly one answer.
    const auto addInSecond = [&](uint32_t number, const char* note) {
        second.PlayerObject()->ShowFrameAt(TimeOf(number));
        ASSERT_TRUE(driver.WaitUntil([&] {
            FrameRing& ring = second.Ring();
            platform::LockGuard guard(ring.ringLock);
            return ring.newestSlot >= 0 &&
                   ring.ringSlots[ring.newestSlot].timeMs == static_cast<int32_t>(TimeOf(number));
        }));
        driver.Settle();
        secondPrompt.bookmarkNotes = {note};
        QKeyEvent press(QEvent::KeyPress, Qt::Key_M, Qt::NoModifier);
        QApplication::sendEvent(&second, &press);
        driver.Settle(0);
    };
    const auto notes = [](const MainDialog& dialog) {
        std::vector<std::string> all;
        for (const Bookmark& bookmark : dialog.Marks().Bookmarks()) {
            all.push_back(bookmark.note);
        }
        return all;
    };
    driver.Prompt().bookmarkNotes = {"first 4", "first 20"};
    ShowPicture(4);
    Key(Qt::Key_M);
    addInSecond(10, "second 10");
    ShowPicture(20);
    Key(Qt::Key_M);
    // Comes after the first window's last change, so that window has not taken it in yet: its list
    // below has "second 10" but not "second 25".
    addInSecond(25, "second 25");
    // The first window renames its own and removes one of the second's it has taken in.
    EXPECT_EQ(notes(first), (std::vector<std::string>{"first 4", "second 10", "first 20"}));
    test::Trigger(first, "bookmarkList");
    BookmarkPanel* panel = first.Bookmarks();
    ASSERT_NE(panel, nullptr);
    panel->Table()->item(0, 3)->setText(QStringLiteral("first 4 renamed"));
    panel->Table()->selectRow(1);
    panel->RemoveCurrent();
    // This change makes the second window take in the rename and the removal. "second 10" must
    // stay gone although this window wrote it, so its older list may not bring the entry back.
    addInSecond(28, "second 28");
    EXPECT_EQ(notes(second),
              (std::vector<std::string>{"first 4 renamed", "first 20", "second 25", "second 28"}));
    EXPECT_TRUE(driver.Prompt().messages.empty());
    EXPECT_TRUE(secondPrompt.messages.empty());

    MainDialog restarted(StartupRequest{1, 1, {path}}, "/usr/bin/quenvista",
                         std::make_unique<test::ScriptedPrompt>());
    restarted.show();
    ASSERT_TRUE(driver.WaitUntil([&] {
        return restarted.PlayerObject() != nullptr && restarted.PlayerObject()->Path() == path &&
               restarted.Marks().Bookmarks().size() == 4;
    }));
    // Compared with the second window because it made the last change; the first has changed
    // nothing since "second 28" was added.
    EXPECT_EQ(notes(restarted), notes(second));
}

// Export In → Out covers the pictures from In to Out, both included.
TEST_F(MarksDialog, TheExportCoversTheMarkedRange) {
    MainDialog& dialog = driver.Dialog();
    ShowPicture(5);
    Key(Qt::Key_A);
    ShowPicture(20);
    Key(Qt::Key_B);
    test::Trigger(dialog, "exportRange");
    ExportDialog* exporting = dialog.OpenExportDialog();
    ASSERT_NE(exporting, nullptr);
    const ExportRequest request = exporting->Request();
    EXPECT_EQ(request.range.startMs, TimeOf(5));
    EXPECT_EQ(request.range.endMs, TimeOf(20));
    const std::string out = (folder / "part.y4m").string();
    exporting->PlaceEdit()->setText(QString::fromStdString(out));
    exporting->StartButton()->click();
    // The export runs on after the click, and the message at its end is the sign that the files
    // can be read.
    ASSERT_TRUE(driver.WaitUntil([&] { return !driver.Prompt().messages.empty(); }, 60000));
    EXPECT_EQ(driver.Prompt().messages.back().icon, Prompt::Icon::None)
        << driver.Prompt().messages.back().text;
    // "# timestamp format v2" and one line a picture.
    EXPECT_EQ(test::Lines(test::ReadTextFile(out + ".timestamps")).size(), 1u + 16u);
}

}  // namespace
}  // namespace qv
