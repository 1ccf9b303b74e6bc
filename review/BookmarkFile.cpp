// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/BookmarkFile.h"

#include "review/SidecarJson.h"

namespace qv {
namespace {

// Writes bookmarks together with their recording's identity as JSON, and reads them back for the
// recording that is open. Both directions pass the entries through RecordingMarks, which defines
// their form. Reading checks syntax, then format and version, then identity, and the entries last;
// the caller's list stays empty unless all of these pass.
constexpr const char* kFormat = "quenvista-bookmarks";
constexpr int kVersion = 1;

}  // namespace

std::string BookmarksJson(const std::vector<Bookmark>& bookmarks,
                          const RecordingIdentity& recording) {
    RecordingMarks marks;
    for (const Bookmark& bookmark : bookmarks) {
        marks.AddBookmark(bookmark.at, bookmark.note);
    }
    const nlohmann::json document = {
        {"format", kFormat},
        {"version", kVersion},
        {"recording",
         {{"file", recording.fileName}, {"size", recording.bytes}, {"sha256", recording.sha256}}},
        {"bookmarks", marks.BookmarksSection()}};
    // With the replace handler, invalid UTF-8 in a note or file name becomes a replacement
    // character; the default handler would throw.
    return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

BookmarkFileFailure ReadBookmarksJson(std::string_view text, const RecordingIdentity& open,
                                      std::vector<Bookmark>& bookmarks, std::string& named,
                                      std::string& reason) {
    bookmarks.clear();
    named.clear();
    nlohmann::json document;
    // The sidecar's bounded parser: the same limits of size and depth.
    if (!ParseSidecar(text, document, reason)) {
        reason = "not a bookmarks file: " + reason;
        return BookmarkFileFailure::kUnreadable;
    }
    // A missing member, or an object that is none, gives null, which then fails the checks below
    // instead of throwing. The result is a copy, since the lambda states no reference return type.
    const auto member = [&](const nlohmann::json& object, const char* name) {
        static const nlohmann::json none;
        const auto found = object.is_object() ? object.find(name) : object.end();
        return found != object.end() ? *found : none;
    };
    // Binding the returned copy to a const reference keeps it alive to the end of the function.
    const nlohmann::json& recording = member(document, "recording");
    // The types are settled here because get below throws on a mismatch; a negative or fractional
    // size is refused too.
    if (member(document, "format") != kFormat || member(document, "version") != kVersion ||
        !member(recording, "file").is_string() || !member(recording, "size").is_number_unsigned() ||
        !member(recording, "sha256").is_string()) {
        reason = "not a bookmarks file of this program";
        return BookmarkFileFailure::kUnreadable;
    }
    // Set before the comparison, so the caller has the file's own recording name even on
    // kOtherRecording.
    named = member(recording, "file").get<std::string>();
    if (member(recording, "size").get<uint64_t>() != open.bytes ||
        member(recording, "sha256").get<std::string>() != open.sha256) {
        reason = "the bookmarks are of \"" + named + "\", another recording than \"" +
                 open.fileName + "\"";
        return BookmarkFileFailure::kOtherRecording;
    }
    // Loaded into a local object, so an entry that fails leaves no partial list with the caller.
    RecordingMarks marks;
    if (!marks.LoadBookmarksSection(member(document, "bookmarks"), reason)) {
        return BookmarkFileFailure::kUnreadable;
    }
    bookmarks = marks.Bookmarks();
    return BookmarkFileFailure::kNone;
}

}  // namespace qv
