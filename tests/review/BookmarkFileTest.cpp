// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/BookmarkFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace qv {
namespace {

// What one copy writes, python's json reads with the recording named, and another copy of
// the same recording (under any name) takes back whole; a file of another recording, or
// one that is not ours, gives nothing.
TEST(BookmarkFile, NamesTheRecordingAndIsTakenBackOnlyByACopyOfIt) {
    // The marks are added out of time order, 40, 120, 80, and are expected back sorted. Between
    // them they cover a point with a full picture, one without a picture and one whose picture
    // lacks its last value.
    RecordingMarks marks;
    marks.AddBookmark({40, MarkPoint::Picture{2, 4, 1178029926}}, "門, \"白い車\"");
    marks.AddBookmark({120, std::nullopt}, "");
    marks.AddBookmark({80, MarkPoint::Picture{3, 9, std::nullopt}}, "two\nlines");
    const RecordingIdentity recording{"cam 1.msd", 123456, std::string(64, 'e')};
    const std::string text = BookmarksJson(marks.Bookmarks(), recording);

    const test::TempFolder dir;
    const std::string path = dir.File("bookmarks.json");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before python opens it.
    std::ofstream(path, std::ios::binary) << text;
    // A second JSON reader checks the text, so an error shared by our writer and reader cannot
    // hide. A failed assert makes python exit with a non-zero status and print the document to its
    // error output.
    const test::ProgramRun python = test::RunProgram(
        dir, {"python3", "-c",
              "import json, sys\n"
              "d = json.load(open(sys.argv[1], encoding='utf-8'))\n"
              "assert d['format'] == 'quenvista-bookmarks' and d['version'] == 1, d\n"
              "assert d['recording'] == {'file': 'cam 1.msd', 'size': 123456, "
              "'sha256': 'e' * 64}, d\n"
              "assert [b['timeMs'] for b in d['bookmarks']] == [40, 80, 120], d\n"
              "assert d['bookmarks'][0]['note'] == '\\u9580, \"\\u767d\\u3044\\u8eca\"', d\n",
              path});
    EXPECT_EQ(python.status, 0) << python.err;

    // Only the file name differs, while size and SHA-256 agree, so the bookmarks are accepted. The
    // name handed back is the one written in the file, not that of the open copy.
    RecordingIdentity copy = recording;
    copy.fileName = "renamed.msd";
    std::vector<Bookmark> read;
    std::string named, reason;
    ASSERT_EQ(ReadBookmarksJson(text, copy, read, named, reason), BookmarkFileFailure::kNone)
        << reason;
    EXPECT_EQ(named, "cam 1.msd");
    ASSERT_EQ(read.size(), 3u);
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].at, marks.Bookmarks()[i].at);
        EXPECT_EQ(read[i].note, marks.Bookmarks()[i].note);
    }

    // Each variant starts from the valid text and changes one thing, so a refusal can be put down
    // to that change.
    const auto with = [&](const std::function<void(nlohmann::json&)>& change) {
        nlohmann::json document = nlohmann::json::parse(text);
        change(document);
        return document.dump();
    };
    RecordingIdentity longer = recording;
    longer.bytes += 1;
    RecordingIdentity otherContent = recording;
    // The digest keeps its length and stays hexadecimal, so it is refused for being different, not
    // for being malformed.
    otherContent.sha256[0] = 'f';
    const struct {
        const char* name;
        std::string text;
        RecordingIdentity open;
        BookmarkFileFailure failure;
    } refused[] = {
        {"another size", text, longer, BookmarkFileFailure::kOtherRecording},
        {"another SHA-256", text, otherContent, BookmarkFileFailure::kOtherRecording},
        {"not JSON", "{\"format\": ", recording, BookmarkFileFailure::kUnreadable},
        {"a sidecar", "{\"bookmarks\": []}", recording, BookmarkFileFailure::kUnreadable},
        {"another version", with([](auto& d) { d["version"] = 2; }), recording,
         BookmarkFileFailure::kUnreadable},
        {"size as text", with([](auto& d) { d["recording"]["size"] = "123456"; }), recording,
         BookmarkFileFailure::kUnreadable},
        {"an entry without note", with([](auto& d) { d["bookmarks"][1].erase("note"); }), recording,
         BookmarkFileFailure::kUnreadable},
        {"picture zero", with([](auto& d) { d["bookmarks"][0]["picture"] = 0; }), recording,
         BookmarkFileFailure::kUnreadable},
        {"nested too deep", std::string(100000, '[') + std::string(100000, ']'), recording,
         BookmarkFileFailure::kUnreadable},
    };
    for (const auto& c : refused) {
        // One entry is put in first, so an empty list afterwards proves that a refusal clears what
        // the caller had.
        read.assign(1, Bookmark{});
        EXPECT_EQ(ReadBookmarksJson(c.text, c.open, read, named, reason), c.failure) << c.name;
        EXPECT_TRUE(read.empty()) << c.name;
        EXPECT_FALSE(reason.empty()) << c.name;
    }
    // Only the size differs here, so the message names the same file twice: first the name from
    // the text, then that of the open recording.
    ReadBookmarksJson(text, longer, read, named, reason);
    EXPECT_EQ(reason, "the bookmarks are of \"cam 1.msd\", another recording than \"cam 1.msd\"");
}

}  // namespace
}  // namespace qv
