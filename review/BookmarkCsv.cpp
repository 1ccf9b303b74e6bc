// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/BookmarkCsv.h"

#include <filesystem>

#include "container/CaptureTime.h"
#include "util/Digest.h"

namespace qv {
namespace {

// Writes bookmarks as CSV rows and works out the identity of the recording they belong to.
// IdentifyRecording supplies the file name, size and digest, which BookmarksCsv repeats at the end
// of each row. Free text goes through CsvField, so a comma or line break in a note cannot shift
// the columns.
constexpr const char* kLineEnd = "\r\n";

// Empty when the mark has no picture or its picture has no capture time.
std::string CaptureField(const MarkPoint& at) {
    if (!at.picture || !at.picture->captureSeconds) {
        return {};
    }
    return CaptureDisplayText(StampOfSeconds(*at.picture->captureSeconds));
}

}  // namespace

// Text without special characters is returned as it is; say "hi" becomes "say ""hi""".
std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + '"';
}

bool IdentifyRecording(const std::string& path, RecordingIdentity& identity, std::string& reason) {
    // Filled apart, so identity is unchanged when the file cannot be read.
    RecordingIdentity read;
    read.fileName = std::filesystem::path(path).filename().string();
    if (!Sha256OfFile(path, read.sha256, read.bytes)) {
        reason = path + ": cannot be read";
        return false;
    }
    identity = std::move(read);
    return true;
}

std::string BookmarksCsv(const std::vector<Bookmark>& bookmarks,
                         const RecordingIdentity& recording) {
    // Starts with the comma that follows the note; built once, since it is the same for each row.
    const std::string of = ',' + CsvField(recording.fileName) + ',' +
                           std::to_string(recording.bytes) + ',' + recording.sha256;
    std::string csv =
        std::string("picture,packet,recorded ms,capture time,note,recording,size,sha256") +
        kLineEnd;
    for (const Bookmark& bookmark : bookmarks) {
        const auto& picture = bookmark.at.picture;
        // A missing picture still writes its comma, which keeps the later fields in their columns.
        csv += (picture ? std::to_string(picture->number) : std::string()) + ',';
        csv += (picture ? std::to_string(picture->packetIndex) : std::string()) + ',';
        csv += std::to_string(bookmark.at.timeMs) + ',';
        csv += CsvField(CaptureField(bookmark.at)) + ',';
        csv += CsvField(bookmark.note) + of + kLineEnd;
    }
    return csv;
}

}  // namespace qv
