// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

class QListWidget;

namespace qv {

class Prompt;

// What the history needs of the window: the run state and the Player's commands.
class HistoryHost {
  public:
    virtual ~HistoryHost() = default;
    virtual bool IsPlaying() const = 0;
    virtual bool HasPlayer() const = 0;
    // Player::Open; its result is not used.
    virtual void OpenRecording(const std::string& path) = 0;
    // Player::ShowFrameAt(0)
    virtual void ShowFirstFrame() = 0;
    // Player::Stop
    virtual void StopPlayer() = 0;
    // Load the current entry once the run has stopped.
    virtual void SetReopenSelected() = 0;
    // No picture any more: the ring forgets its pictures and the picture area is erased.
    virtual void ClearPicture() = 0;
    // The recording's files were deleted: nothing of it stays on screen.
    virtual void RecordingDeleted(const std::string& /*path*/) {}
    // The entry's file is gone: the window says so until the next open.
    virtual void RecordingMissing(const std::string& /*path*/) {}
};

// The playback history (the list beside the picture): the recordings of this program run, in the
// order they were added, and the only way a recording gets loaded. Rows show the name part of each
// path; entry i belongs to row i. Selecting a row by the user loads it; selections the history
// makes itself do not.
class History {
  public:
    History(QListWidget& list, Prompt& prompt, HistoryHost& host);
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    // First entry equal to path byte for byte, or -1.
    int FindEntry(const std::string& path) const;
    void AddEntry(const std::string& path);
    // 1 when the recording was handed to the Player.
    int SelectEntry(int index);
    int RemoveEntry(int index);
    int RemoveAllEntries();
    // The window menu's delete: deletes the selected recording's files after asking.
    int DeleteSelectedFile();
    // The recording and its "hdp" and "ktp" companions; 1 when the recording was deleted.
    static int DeleteRecordingFiles(const std::string& path);
    // Files dropped onto the window (local paths, as given).
    int HandleDrop(const std::vector<std::string>& paths);
    // The window menu's add.
    void AddFileDialog();
    // The window menu's remove from the list.
    void RemoveSelectedEntry();
    // The recording of entry `index` is gone: offer to remove the entry.
    void ShowMissingFilePrompt(int index);

    int CurrentEntry() const { return currentEntry; }
    const std::string& CurrentPath() const { return currentPath; }
    const std::vector<std::string>& HistoryPaths() const { return historyPaths; }

  private:
    void SelectionChanged();
    void SelectRow(int row);
    // A change of rows or selection that the history makes itself loads nothing.
    void ChangeListQuietly(const std::function<void()>& change);
    int SelectedRow() const;
    void ForgetPicture();
    void LoadDroppedOrChosen(const std::string& path);
    // text: the source of a translated message (QT_TRANSLATE_NOOP in the "History" context).
    void ShowError(const char* text);

    QListWidget& list;
    Prompt& prompt;
    HistoryHost& host;
    std::vector<std::string> historyPaths;
    int currentEntry = -1;
    std::string currentPath;
    bool selectingRow = false;  // the history itself changes the selection
};

}  // namespace qv
