// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/History.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <string>
#include <vector>

#include "ScriptedPrompt.h"
#include "support/TempFolder.h"

namespace qv {
namespace {

using test::ScriptedPrompt;
using test::TempFolder;
using test::WriteTextFile;

// Records what the history asks of the window and the Player.
class FakeHost : public HistoryHost {
  public:
    bool IsPlaying() const override { return playing; }
    // A Player is always reported, so none of these tests covers a history without one.
    bool HasPlayer() const override { return true; }
    void OpenRecording(const std::string& path) override { calls.push_back("open " + path); }
    void ShowFirstFrame() override { calls.push_back("first frame"); }
    void StopPlayer() override { calls.push_back("stop"); }
    void SetReopenSelected() override { calls.push_back("reopen later"); }
    void ClearPicture() override { calls.push_back("clear picture"); }

    // Set by a test to play the part of a run; StopPlayer only logs the call and leaves this true,
    // so the test also decides when the run has ended.
    bool playing = false;
    // One entry for each request, in order. Tests compare the whole vector, so a missing, extra or
    // misplaced request fails them; they clear it first to leave out what the preparation caused.
    std::vector<std::string> calls;
};

class HistoryTest : public testing::Test {
  protected:
    // Recordings that exist, named rec0.msd, rec1.msd, ...
    std::string Recording(int i) {
        // The three bytes are enough because FakeHost never opens the file. The same number gives
        // the same path again and writes the same content, so a test may call this repeatedly.
        const std::string path = (folder / ("rec" + std::to_string(i) + ".msd")).string();
        WriteTextFile(path, "MSD");
        return path;
    }

    void AddRecordings(int count) {
        for (int i = 0; i < count; ++i) {
            history.AddEntry(Recording(i));
        }
    }

    // Reads the rows from the widget and not from the history, so a test sees whether the two
    // agree. A row shows the file name without folder and extension: rec0.msd appears as rec0.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int i = 0; i < list.count(); ++i) {
            rows.push_back(list.item(i)->text().toStdString());
        }
        return rows;
    }

    TempFolder folder;
    QListWidget list;
    ScriptedPrompt prompt;
    FakeHost host;
    // Declared last because it is built from the list, the prompt and the host: members are
    // constructed in this order and destroyed in reverse, so those three outlive the history.
    History history{list, prompt, host};
};

TEST_F(HistoryTest, DroppedRecordingIsAddedOnceAndLoaded) {
    const std::string path = Recording(0);
    EXPECT_EQ(history.HandleDrop({path}), 1);
    EXPECT_EQ(history.HandleDrop({Recording(1)}), 1);
    host.calls.clear();

    // This path is already entry 0, while the drop before made entry 1 current. Dropping it again
    // must move the selection back to 0 and load it, with the count staying at 2.
    EXPECT_EQ(history.HandleDrop({path}), 1);
    EXPECT_EQ(history.HistoryPaths().size(), 2u);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"rec0", "rec1"}));
    EXPECT_EQ(list.currentRow(), 0);
    EXPECT_EQ(history.CurrentEntry(), 0);
    // A drop asks for the stop before it opens the recording, even though the host reports no run
    // here.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"stop", "open " + path, "first frame"}));

    // the comparison is byte for byte: another spelling of a path is another entry
    const std::string capitalFolder = (folder / "REC0.msd").string();
    // The name differs from rec0.msd only in its capitals, so a comparison that ignored case would
    // find entry 0 and leave the count at 2.
    WriteTextFile(capitalFolder, "MSD");
    history.HandleDrop({capitalFolder});
    EXPECT_EQ(history.HistoryPaths().size(), 3u);
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(HistoryTest, RefusedDropsAndChoicesChangeNothing) {
    AddRecordings(1);
    host.calls.clear();
    // The content matches that of the other recordings; only the capital extension differs, and
    // that alone gets the file refused, both when dropped and when chosen.
    const std::string capitals = (folder / "loud.MSD").string();
    WriteTextFile(capitals, "MSD");
    prompt.chosenFiles = {capitals};

    // Both files would be accepted one at a time; it is their number that is refused, and neither
    // is added.
    EXPECT_EQ(history.HandleDrop({Recording(1), Recording(2)}), 0);
    EXPECT_EQ(history.HandleDrop({capitals}), 0);
    history.AddFileDialog();

    ASSERT_EQ(prompt.messages.size(), 3u);
    // In the order of the three calls above: two files at once, a dropped file with the wrong
    // extension, a chosen file with the wrong extension.
    const char* texts[] = {"一度にドロップできるファイルは1つです。", "MSDファイルではありません。",
                           "MSDファイルを選択してください。"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(prompt.messages[i].text, texts[i]);
        EXPECT_EQ(prompt.messages[i].caption, "Error");
        EXPECT_EQ(prompt.messages[i].icon, Prompt::Icon::Error);
        EXPECT_EQ(prompt.messages[i].buttons, Prompt::Buttons::Ok);
    }
    EXPECT_EQ(history.HistoryPaths().size(), 1u);
    // Not even a stop is asked for, so a refused drop would leave a run going.
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(HistoryTest, AddFileDialogAsksForARecordingAndLoadsIt) {
    const std::string path = Recording(0);
    history.AddFileDialog();  // cancelled
    prompt.chosenFiles = {path};
    history.AddFileDialog();

    // The cancelled dialog counts too: the request is recorded whether or not a file is chosen,
    // while only the second call adds an entry.
    ASSERT_EQ(prompt.fileRequests.size(), 2u);
    const Prompt::OpenFileRequest& request = prompt.fileRequests[0];
    EXPECT_EQ(request.title, "msdファイルを開く");
    ASSERT_EQ(request.filters.size(), 2u);
    EXPECT_EQ(request.filters[0].description, "MSD files(*.msd)");
    EXPECT_EQ(request.filters[0].pattern, "*.msd");
    EXPECT_EQ(request.filters[1].description, "All Files(*.*)");
    EXPECT_EQ(request.filters[1].pattern, "*.*");
    EXPECT_EQ(request.defaultExtension, "msd");
    EXPECT_TRUE(request.fileMustExist);
    EXPECT_EQ(history.HistoryPaths(), std::vector<std::string>{path});
    // Unlike a drop, a chosen file is opened without a stop before it.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"open " + path, "first frame"}));
}

TEST_F(HistoryTest, RemovingAnEntryLoadsTheFirst) {
    AddRecordings(5);
    host.calls.clear();
    // Index 2 is rec2. The selection then goes to entry 0 and not to a neighbour such as rec3, and
    // the host is asked to open just that one recording.
    ASSERT_EQ(history.RemoveEntry(2), 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"rec0", "rec1", "rec3", "rec4"}));
    EXPECT_EQ(list.currentRow(), 0);
    EXPECT_EQ(history.CurrentEntry(), 0);
    EXPECT_EQ(history.CurrentPath(), history.HistoryPaths()[0]);
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"open " + history.HistoryPaths()[0], "first frame"}));
}

TEST_F(HistoryTest, EmptiedHistoryShowsNoPictureAndLoadsNothing) {
    AddRecordings(1);
    history.SelectEntry(0);
    host.calls.clear();
    ASSERT_EQ(history.RemoveEntry(0), 1);
    // With no entries left the current index is -1 and the current path is empty; the host gets a
    // single request, to clear the picture.
    EXPECT_EQ(history.CurrentEntry(), -1);
    EXPECT_EQ(history.CurrentPath(), "");
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(host.calls, std::vector<std::string>{"clear picture"});

    AddRecordings(3);
    host.calls.clear();
    // Three entries go in one call. A removal one by one that loaded the first remaining entry
    // each time would leave open requests in the log.
    ASSERT_EQ(history.RemoveAllEntries(), 1);
    EXPECT_TRUE(history.HistoryPaths().empty());
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(history.CurrentEntry(), -1);
    EXPECT_EQ(host.calls, std::vector<std::string>{"clear picture"});
}

TEST_F(HistoryTest, DuringARunSelectingStopsAndRemovingIsRefused) {
    AddRecordings(3);
    history.SelectEntry(0);
    // Set only after the first selection, which therefore loads in the ordinary way; what follows
    // happens during a run.
    host.playing = true;
    host.calls.clear();

    list.setCurrentRow(1);  // the user picks another row
    EXPECT_EQ(history.CurrentEntry(), 1);
    // No open request yet: the selection moves to entry 1 at once, but loading waits until the run
    // has ended.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"stop", "reopen later"}));
    EXPECT_EQ(history.RemoveEntry(1), 0);
    EXPECT_EQ(history.RemoveAllEntries(), 0);
    // Gives no result to test here, so the count of 3 below shows that it was refused as well.
    history.RemoveSelectedEntry();
    EXPECT_EQ(history.HistoryPaths().size(), 3u);

    // the run has stopped: the window loads the entry selected meanwhile
    host.playing = false;
    host.calls.clear();
    EXPECT_EQ(history.SelectEntry(history.CurrentEntry()), 1);
    // SelectEntry called directly asks only for the open; a row picked in the list also asks for
    // the first frame.
    EXPECT_EQ(host.calls, std::vector<std::string>{"open " + history.HistoryPaths()[1]});
}

TEST_F(HistoryTest, UserSelectionLoadsTheRowButOwnSelectionsDoNot) {
    AddRecordings(3);
    // Adding entries changes the list widget too, yet none of those changes may reach the host as
    // a selection by the user.
    EXPECT_TRUE(host.calls.empty());
    list.setCurrentRow(1);
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"open " + history.HistoryPaths()[1], "first frame"}));
}

TEST_F(HistoryTest, MissingRecordingIsOfferedForRemoval) {
    AddRecordings(2);
    std::filesystem::remove(history.HistoryPaths()[1]);
    // Taken in order, one for each question: No for the first SelectEntry, Yes for the second.
    // Both calls return 0, since neither loads entry 1.
    prompt.answers = {Prompt::Answer::No, Prompt::Answer::Yes};

    EXPECT_EQ(history.SelectEntry(1), 0);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "このファイルは存在しません。\n一覧から削除しますか?");
    EXPECT_EQ(prompt.messages[0].caption, "Error");
    EXPECT_EQ(prompt.messages[0].buttons, Prompt::Buttons::YesNo);
    EXPECT_EQ(history.HistoryPaths().size(), 2u);  // No keeps the entry
    // The selection stays on the missing recording, so selecting it again asks again.
    EXPECT_EQ(history.CurrentEntry(), 1);

    host.calls.clear();
    EXPECT_EQ(history.SelectEntry(1), 0);
    EXPECT_EQ(history.HistoryPaths().size(), 1u);  // Yes removes it and loads the first
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"open " + history.HistoryPaths()[0], "first frame"}));
}

TEST_F(HistoryTest, DeletingARecordingTakesItsCompanionsAlong) {
    AddRecordings(2);
    const std::string recording = history.HistoryPaths()[1];
    const std::string hdp = (folder / "rec1.hdp").string();
    const std::string other = (folder / "rec1.txt").string();
    WriteTextFile(hdp, "index");
    // Shares the stem rec1 with the recording but is not a companion, so it must neither be named
    // in the question nor deleted.
    WriteTextFile(other, "kept");
    prompt.answers = {Prompt::Answer::No, Prompt::Answer::Yes};

    list.setCurrentRow(1);
    // Answered with No: the result is 0 and the recording is still there for the second call,
    // which gets the Yes.
    EXPECT_EQ(history.DeleteSelectedFile(), 0);
    EXPECT_TRUE(std::filesystem::exists(recording));
    EXPECT_EQ(history.DeleteSelectedFile(), 1);
    ASSERT_EQ(prompt.messages.size(), 2u);
    // The described question, then the files that go; No is the default.
    EXPECT_EQ(prompt.messages[1].text, "ファイルを削除しますか?\n\n" + recording + "\n" + hdp);
    EXPECT_EQ(prompt.messages[1].caption, "削除");
    EXPECT_EQ(prompt.messages[1].buttons, Prompt::Buttons::YesNo);
    EXPECT_TRUE(prompt.messages[1].defaultNo);
    EXPECT_FALSE(std::filesystem::exists(recording));
    EXPECT_FALSE(std::filesystem::exists(hdp));
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_EQ(Rows(), std::vector<std::string>{"rec0"});
}

TEST_F(HistoryTest, FailedDeletionKeepsTheEntry) {
    AddRecordings(1);
    std::filesystem::remove(history.HistoryPaths()[0]);
    // A folder under the recording's name keeps the path existing, so this is not the case of a
    // missing recording.
    std::filesystem::create_directory(history.HistoryPaths()[0]);  // not a recording file
    list.setCurrentRow(0);
    // Drops whatever selecting the row may have asked, so that the count below covers
    // DeleteSelectedFile alone.
    prompt.messages.clear();
    EXPECT_EQ(history.DeleteSelectedFile(), 0);
    EXPECT_TRUE(std::filesystem::is_directory(history.HistoryPaths()[0]));
    EXPECT_EQ(history.HistoryPaths().size(), 1u);
    EXPECT_EQ(prompt.messages.size(), 1u);  // only the question
}

}  // namespace
}  // namespace qv
