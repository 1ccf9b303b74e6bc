// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/History.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QListWidget>

#include "review/Prompt.h"
#include "util/File.h"
#include "util/PathParts.h"

namespace qv {

namespace {

// Keeps the rows of a list widget and a vector of paths in step, and has the host open the
// recording a row stands for. Drops, the file dialog and the user's own selection all lead to
// SelectEntry, which hands the path over at once or, during a run, stops the run and leaves the
// opening to the host. Row removals and selections made by the code itself are wrapped in
// ChangeListQuietly, so that the list's signal does not open anything for them. Deleting a
// recording's files asks first and then takes the row out like a plain removal.
constexpr std::string_view kRecordingExtension = ".msd";

// The lookup happens at the time of use and in the "History" context, so texts passed in have to
// be marked with that same context or their translation is not found.
std::string HistoryText(const char* text) {
    return QCoreApplication::translate("History", text).toStdString();
}

bool HasRecordingExtension(const std::string& path) {
    return SplitPath(path).extension == kRecordingExtension;
}

}  // namespace

History::History(QListWidget& list, Prompt& prompt, HistoryHost& host)
    : list(list), prompt(prompt), host(host) {
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    // A sorted widget would move its rows, and row i would no longer be the row of
    // historyPaths[i].
    list.setSortingEnabled(false);
    // The signal also fires for changes made in code; SelectionChanged tells those apart by
    // selectingRow.
    QObject::connect(&list, &QListWidget::itemSelectionChanged, &list,
                     [this] { SelectionChanged(); });
}

int History::FindEntry(const std::string& path) const {
    for (size_t i = 0; i < historyPaths.size(); ++i) {
        if (historyPaths[i] == path) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Does not look for duplicates: LoadDroppedOrChosen searches first, while a caller that adds
// directly can create two entries for one path.
void History::AddEntry(const std::string& path) {
    list.addItem(QString::fromStdString(SplitPath(path).name));
    historyPaths.push_back(path);
    SelectRow(list.count() - 1);
}

int History::SelectEntry(int index) {
    // Set before the checks below, so that during a run the new entry is already the current one
    // when the host reopens it. Until then currentPath still names the earlier recording.
    currentEntry = index;
    if (!host.HasPlayer()) {
        return 0;
    }
    if (host.IsPlaying()) {
        host.StopPlayer();
        host.SetReopenSelected();
        return 0;
    }
    if (index < 0 || index >= static_cast<int>(historyPaths.size())) {
        return 0;
    }
    currentPath = historyPaths[index];
    if (FileExists(currentPath)) {
        host.OpenRecording(currentPath);
        return 1;
    }
    // A Yes in the prompt goes through RemoveEntry back to SelectEntry(0), so several missing
    // files lead to one question after another, with one entry fewer each time. RemoveEntry shows
    // the first frame itself if one opens, hence the 0 here.
    ShowMissingFilePrompt(currentEntry);
    return 0;
}

int History::RemoveEntry(int index) {
    if (host.IsPlaying() || index < 0 || index >= static_cast<int>(historyPaths.size())) {
        return 0;
    }
    // takeItem hands the item to the caller, who must delete it. The selection can move meanwhile,
    // while historyPaths still holds the removed path; a load at that moment would use the wrong
    // index.
    ChangeListQuietly([&] { delete list.takeItem(index); });
    historyPaths.erase(historyPaths.begin() + index);
    if (historyPaths.empty()) {
        ForgetPicture();
        return 1;
    }
    // Whichever entry went, the first one is loaded afterwards.
    SelectRow(0);
    // A 0 from here on does not mean that the entry stayed: it is gone, but no other recording was
    // opened by this call.
    if (SelectEntry(0) == 0) {
        return 0;
    }
    host.ShowFirstFrame();
    return 1;
}

int History::RemoveAllEntries() {
    if (host.IsPlaying()) {
        return 0;
    }
    ChangeListQuietly([&] { list.clear(); });
    historyPaths.clear();
    ForgetPicture();
    return 1;
}

int History::DeleteSelectedFile() {
    const int row = SelectedRow();
    if (row < 0) {
        return 0;
    }
    currentPath = historyPaths[row];
    // The described question, then which files go; No unless the user picks Yes.
    Prompt::Message question;
    question.text =
        HistoryText(QT_TRANSLATE_NOOP("History", "ファイルを削除しますか?")) + "\n\n" + currentPath;
    for (const std::string_view extension : {kHdpExtension, kKtpExtension}) {
        const std::string companion = CompanionPath(currentPath, extension);
        if (FileExists(companion)) {
            question.text += "\n" + companion;
        }
    }
    question.caption = HistoryText(QT_TRANSLATE_NOOP("History", "削除"));
    question.buttons = Prompt::Buttons::YesNo;
    question.defaultNo = true;
    if (prompt.ShowMessage(question) != Prompt::Answer::Yes) {
        return 0;
    }
    const std::string deleted = currentPath;
    if (DeleteRecordingFiles(deleted) == 0) {
        return 0;
    }
    // Told before RemoveEntry, which may open the first remaining recording: in the other order
    // the host would clear away what had just been loaded.
    host.RecordingDeleted(deleted);
    RemoveEntry(row);
    return 1;
}

int History::DeleteRecordingFiles(const std::string& path) {
    // unlink, as the recording is a file: a folder of that name is never removed.
    if (::unlink(path.c_str()) != 0) {
        return 0;
    }
    for (const std::string_view extension : {kHdpExtension, kKtpExtension}) {
        const std::string companion = CompanionPath(path, extension);
        if (FileExists(companion)) {
            ::unlink(companion.c_str());
        }
    }
    return 1;
}

int History::HandleDrop(const std::vector<std::string>& paths) {
    if (paths.size() > 1) {
        ShowError(QT_TRANSLATE_NOOP("History", "一度にドロップできるファイルは1つです。"));
        return 0;
    }
    if (paths.empty()) {
        return 0;
    }
    if (!HasRecordingExtension(paths.front())) {
        ShowError(QT_TRANSLATE_NOOP("History", "MSDファイルではありません。"));
        return 0;
    }
    // If the host still reports a run after this, SelectEntry leaves the loading to the host
    // through SetReopenSelected.
    if (host.HasPlayer()) {
        host.StopPlayer();
    }
    LoadDroppedOrChosen(paths.front());
    return 1;
}

void History::AddFileDialog() {
    Prompt::OpenFileRequest request;
    request.title = HistoryText(QT_TRANSLATE_NOOP("History", "msdファイルを開く"));
    request.filters = {{HistoryText(QT_TRANSLATE_NOOP("History", "MSD files(*.msd)")), "*.msd"},
                       {HistoryText(QT_TRANSLATE_NOOP("History", "All Files(*.*)")), "*.*"}};
    request.defaultExtension = "msd";
    request.fileMustExist = true;
    std::string path;
    if (!prompt.ChooseFile(request, path)) {
        return;
    }
    // The "All Files" filter lets the user pick other files, so the extension is tested again.
    if (!HasRecordingExtension(path)) {
        ShowError(QT_TRANSLATE_NOOP("History", "MSDファイルを選択してください。"));
        return;
    }
    LoadDroppedOrChosen(path);
}

void History::RemoveSelectedEntry() {
    const int row = SelectedRow();
    if (row >= 0) {
        RemoveEntry(row);
    }
}

void History::ShowMissingFilePrompt(int index) {
    // The host is told before the question, while the index still means this entry; after a
    // removal it would mean the next one.
    if (index >= 0 && index < static_cast<int>(historyPaths.size())) {
        host.RecordingMissing(historyPaths[static_cast<size_t>(index)]);
    }
    Prompt::Message question;
    question.text = HistoryText(
        QT_TRANSLATE_NOOP("History", "このファイルは存在しません。\n一覧から削除しますか?"));
    question.caption = HistoryText(QT_TRANSLATE_NOOP("History", "Error"));
    question.buttons = Prompt::Buttons::YesNo;
    if (prompt.ShowMessage(question) == Prompt::Answer::Yes) {
        RemoveEntry(index);
    }
}

// The user changed the selection.
void History::SelectionChanged() {
    // Code that selects a row calls SelectEntry itself where a recording is to load; without this
    // return it would be opened twice.
    if (selectingRow) {
        return;
    }
    const int row = SelectedRow();
    if (row >= 0 && SelectEntry(row) == 1) {
        host.ShowFirstFrame();
    }
}

void History::SelectRow(int row) {
    ChangeListQuietly([&] { list.setCurrentRow(row); });
}

void History::ChangeListQuietly(const std::function<void()>& change) {
    // The earlier value is put back rather than false, so that a nested call does not end the
    // quiet of the outer one.
    const bool wasSelecting = selectingRow;
    selectingRow = true;
    change();
    selectingRow = wasSelecting;
}

int History::SelectedRow() const {
    const QList<QListWidgetItem*> selected = list.selectedItems();
    return selected.isEmpty() ? -1 : list.row(selected.front());
}

// The list is empty: nothing is loaded and nothing shown. The Player keeps its recording.
void History::ForgetPicture() {
    currentEntry = -1;
    host.ClearPicture();
    currentPath.clear();
}

void History::LoadDroppedOrChosen(const std::string& path) {
    int index = FindEntry(path);
    // A known path gets no second row: with a, b and c listed, choosing b again selects row 1.
    if (index == -1) {
        AddEntry(path);
        index = static_cast<int>(historyPaths.size()) - 1;
    } else {
        SelectRow(index);
    }
    if (SelectEntry(index) == 1) {
        host.ShowFirstFrame();
    }
}

void History::ShowError(const char* text) {
    Prompt::Message message;
    message.text = HistoryText(text);
    message.caption = HistoryText(QT_TRANSLATE_NOOP("History", "Error"));
    message.icon = Prompt::Icon::Error;
    prompt.ShowMessage(message);
}

}  // namespace qv
