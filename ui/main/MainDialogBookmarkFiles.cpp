// SPDX-License-Identifier: GPL-3.0-or-later
// The bookmarks to and from files: CSV for spreadsheets and JSON for another copy of the
// program, both naming the recording (file name, size, SHA-256) they belong to.
#include <QString>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Player.h"
#include "review/BookmarkCsv.h"
#include "review/BookmarkFile.h"
#include "review/SidecarJson.h"
#include "ui/main/MainDialog.h"
#include "util/AtomicFile.h"

namespace qv {

namespace {

// Writes the marks list out and merges a list read from a file back into it. Both directions first
// identify the recording at marksPath: export puts that identity into the file, import has the
// file's identity checked against it. Import then goes through its stages in order (choose, read,
// identify, parse, merge), and each failure ends it with a message before marks is touched. Only
// the merge loop changes marks, and MarksChanged follows once after it.
constexpr const char* kSidecarBookmarksSection = "bookmarks";

// The size test comes first because it keeps the subtraction from wrapping when text is shorter
// than end. The match is case-sensitive.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A regular file of at most kMaxSidecarBytes, whole.
bool ReadSmallFile(const std::string& path, std::string& text, std::string& reason) {
    std::error_code error;
    // When file_size fails it returns the largest uintmax_t and sets error, so a file that
    // vanishes after the first test is refused here too.
    if (!std::filesystem::is_regular_file(path, error) ||
        std::filesystem::file_size(path, error) > kMaxSidecarBytes || error) {
        reason = path + ": not a bookmarks file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A failed open sets failbit without eofbit and is caught here. An empty file opens normally
    // and passes with empty text.
    if (!in.good() && !in.eof()) {
        reason = path + ": cannot be read";
        return false;
    }
    return true;
}

}  // namespace

void MainDialog::ExportBookmarks() {
    const std::string title = tr("ブックマークの書き出し").toStdString();
    if (marks.Bookmarks().empty()) {
        prompt->ShowMessage({tr("ブックマークがありません。").toStdString(), title});
        return;
    }
    std::string path;
    const Prompt::OpenFileRequest request{
        title, {{"CSV (*.csv)", "*.csv"}, {"JSON (*.json)", "*.json"}}, "csv", false, true};
    if (!prompt->ChooseFile(request, path)) {
        return;
    }
    std::string reason;
    RecordingIdentity recording;
    const std::vector<std::string> keep = {marksPath};
    // The recording is identified before anything is written, so if that fails WriteWholeFile is
    // never called. The ending of the path picks the format, not the filter chosen in the dialog:
    // anything but ".json" becomes CSV.
    if (!IdentifyRecording(marksPath, recording, reason) ||
        !WriteWholeFile(path,
                        EndsWith(path, ".json") ? BookmarksJson(marks.Bookmarks(), recording)
                                                : BookmarksCsv(marks.Bookmarks(), recording),
                        keep, reason)) {
        prompt->ShowMessage({reason, title, Prompt::Buttons::Ok, Prompt::Icon::Error});
    }
}

// Bookmarks this recording does not have yet are added; those of another recording (a
// file of another size or SHA-256) are refused by name.
void MainDialog::ImportBookmarks() {
    const std::string title = tr("ブックマークの読み込み").toStdString();
    if (marksKey.empty()) {
        prompt->ShowMessage({tr("録画を開いてから読み込んでください。").toStdString(), title});
        return;
    }
    std::string path;
    const Prompt::OpenFileRequest request{title, {{"JSON (*.json)", "*.json"}}, "json", true};
    if (!prompt->ChooseFile(request, path)) {
        return;
    }
    std::string text, reason, named;
    RecordingIdentity recording;
    std::vector<Bookmark> read;
    // Short-circuit order: the recording is identified only once the chosen file has been read,
    // and reason holds whichever step failed.
    if (!ReadSmallFile(path, text, reason) || !IdentifyRecording(marksPath, recording, reason)) {
        prompt->ShowMessage({reason, title, Prompt::Buttons::Ok, Prompt::Icon::Error});
        return;
    }
    switch (ReadBookmarksJson(text, recording, read, named, reason)) {
        case BookmarkFileFailure::kNone:
            break;
        case BookmarkFileFailure::kOtherRecording:
            prompt->ShowMessage(
                {tr("このブックマークは別の録画「%1」のものです (大きさか "
                    "SHA-256 が「%2」と違います)。読み込みません。")
                     .arg(QString::fromStdString(named), QString::fromStdString(recording.fileName))
                     .toStdString(),
                 title, Prompt::Buttons::Ok, Prompt::Icon::Error});
            return;
        case BookmarkFileFailure::kUnreadable:
            prompt->ShowMessage({tr("ブックマークを読めません:\n%1")
                                     .arg(QString::fromStdString(path + ": " + reason))
                                     .toStdString(),
                                 title, Prompt::Buttons::Ok, Prompt::Icon::Error});
            return;
    }
    // Without a player the limit is 0, so only a bookmark at 0 ms could pass the test below.
    const uint32_t durationMs = player ? player->Header().durationMs : 0;
    size_t added = 0;
    for (const Bookmark& bookmark : read) {
        // Place and note must both match: the same place with another note counts as new and is
        // added.
        const bool known = std::any_of(
            marks.Bookmarks().begin(), marks.Bookmarks().end(), [&](const Bookmark& mine) {
                return mine.at.SamePlace(bookmark.at) && mine.note == bookmark.note;
            });
        // The end itself is allowed: with a duration of 60000 ms, a bookmark at 60000 is added and
        // one at 60001 is skipped.
        if (!known && bookmark.at.timeMs <= durationMs) {
            marks.AddBookmark(bookmark.at, bookmark.note);
            ++added;
        }
    }
    // With 5 read and 3 added, the notice says 3 and 2; known and out-of-range ones share the
    // second figure.
    ShowNotice(tr("%1 件のブックマークを読み込みました (%2 件は既にあるか録画の長さの外です)")
                   .arg(added)
                   .arg(read.size() - added)
                   .toStdString());
    if (added > 0) {
        MarksChanged(kSidecarBookmarksSection);
    }
}

}  // namespace qv
