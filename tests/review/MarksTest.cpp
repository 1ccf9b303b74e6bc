// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/Marks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "review/BookmarkCsv.h"
#include "review/BookmarkMerge.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace qv {
namespace {

// Checks in and out marks, bookmarks, their JSON sections, the CSV export and the merge of two
// windows' bookmark lists. Points come from this helper, or are written out where the picture or
// its capture time is left out. The picture fields are picture, packet and capture time in
// seconds: number 1 reaches the CSV as picture 1, packet 3, 14:32:06, and number 2 is one second
// later. Tests fill a RecordingMarks by toggling and adding, then query it directly, reload it
// from its sections or let Python read the export.
MarkPoint PictureAt(uint32_t number, uint32_t timeMs) {
    return {timeMs, MarkPoint::Picture{number, number + 2, 1178029925 + number}};
}

TEST(RecordingMarks, InAndOutToggleAndNeverCross) {
    using Change = RecordingMarks::Change;
    RecordingMarks marks;
    EXPECT_FALSE(marks.Range().marked);
    // Out may come first: with no In to cross, this is a plain kSet.
    EXPECT_EQ(marks.ToggleOut(PictureAt(3, 200)), Change::kSet);
    // In after Out: the two trade places.
    EXPECT_EQ(marks.ToggleIn(PictureAt(9, 800)), Change::kSwapped);
    // The point given as Out at 200 ms is now In and the new one at 800 ms is Out, so start stays
    // before end whichever key came first.
    EXPECT_EQ(marks.In()->timeMs, 200u);
    EXPECT_EQ(marks.Out()->timeMs, 800u);
    const MarkedRange range = marks.Range();
    EXPECT_TRUE(range.marked);
    EXPECT_EQ(range.startMs, 200u);
    EXPECT_EQ(range.endMs, 800u);
    // The key again on the same picture clears that mark alone.
    EXPECT_EQ(marks.ToggleIn(PictureAt(3, 200)), Change::kCleared);
    EXPECT_FALSE(marks.In());
    EXPECT_TRUE(marks.Out());
    EXPECT_FALSE(marks.Range().marked);
}

TEST(RecordingMarks, LoopRestartsAtInOnceOutIsReached) {
    RecordingMarks marks;
    marks.ToggleIn(PictureAt(2, 100));
    EXPECT_FALSE(marks.LoopRestartMs(5000));  // no Out yet
    marks.ToggleOut(PictureAt(6, 500));
    // Out itself counts as reached: 499 ms plays on, 500 ms goes back to In at 100 ms, and so does
    // a position already past Out.
    const struct {
        uint32_t shownMs;
        std::optional<uint32_t> restart;
    } cases[] = {{0, std::nullopt}, {499, std::nullopt}, {500, 100}, {900, 100}};
    for (const auto& c : cases) {
        EXPECT_EQ(marks.LoopRestartMs(c.shownMs), c.restart) << c.shownMs;
    }
    // A picture other than the present In moves that mark from 100 to 500 ms instead of clearing
    // it. Start and end are then equal, and a restart would land on Out again at once.
    marks.ToggleIn(PictureAt(6, 500));  // a range of one picture does not loop
    EXPECT_FALSE(marks.LoopRestartMs(500));
}

TEST(RecordingMarks, BookmarksStayInTimeOrderAndStepBothWays) {
    RecordingMarks marks;
    marks.AddBookmark(PictureAt(5, 400), "b");
    // The result is the index in time order, not in order of adding: 0 ms goes in front of the
    // bookmark already held at 400 ms.
    EXPECT_EQ(marks.AddBookmark(PictureAt(1, 0), "a"), 0u);
    EXPECT_EQ(marks.AddBookmark(PictureAt(9, 900), "c"), 2u);
    // Both searches are strict. Standing on the bookmark at 400 ms (index 1) gives 0 and 2, so
    // repeated steps move on instead of finding the same one.
    const struct {
        uint32_t ms;
        std::optional<size_t> previous, next;
    } cases[] = {{0, std::nullopt, 1},
                 {200, 0, 1},
                 {400, 0, 2},
                 {900, 1, std::nullopt},
                 {5000, 2, std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(marks.PreviousBookmark(c.ms), c.previous) << c.ms;
        EXPECT_EQ(marks.NextBookmark(c.ms), c.next) << c.ms;
    }
    EXPECT_TRUE(marks.RenameBookmark(1, "renamed"));
    EXPECT_TRUE(marks.RemoveBookmark(0));
    // Indices close up after a removal: two bookmarks are left at 0 and 1, so 2, valid a line ago,
    // is refused.
    EXPECT_FALSE(marks.RemoveBookmark(2));
    ASSERT_EQ(marks.Bookmarks().size(), 2u);
    EXPECT_EQ(marks.Bookmarks()[0].note, "renamed");
}

TEST(RecordingMarks, SectionsRoundTripAndDamagedOnesAreRefused) {
    RecordingMarks marks;
    marks.ToggleIn(PictureAt(2, 100));
    marks.ToggleOut({700, std::nullopt});  // a sound position
    // The picture has no capture time, and the note mixes a comma, quotes and text outside ASCII,
    // so the optional field and the escaping are both tried.
    marks.AddBookmark({300, MarkPoint::Picture{4, 6, std::nullopt}}, "夜, \"門\"");

    // A second, empty object, so that what it holds afterwards can only have come from the
    // sections.
    RecordingMarks read;
    std::string reason;
    ASSERT_TRUE(read.LoadMarksSection(marks.MarksSection(), reason)) << reason;
    ASSERT_TRUE(read.LoadBookmarksSection(marks.BookmarksSection(), reason)) << reason;
    EXPECT_EQ(read.In(), marks.In());
    EXPECT_EQ(read.Out(), marks.Out());
    ASSERT_EQ(read.Bookmarks().size(), 1u);
    EXPECT_EQ(read.Bookmarks()[0].at, marks.Bookmarks()[0].at);
    EXPECT_EQ(read.Bookmarks()[0].note, marks.Bookmarks()[0].note);

    // In turn: not an object, a negative time, 2^32 (one more than uint32_t holds), picture 0, and
    // In after Out. Loading refuses the last one, where toggling would have swapped the two.
    const nlohmann::json damagedMarks[] = {
        "x",
        {{"in", {{"timeMs", -1}}}},
        {{"in", {{"timeMs", 4294967296}}}},
        {{"in", {{"timeMs", 1}, {"picture", 0}, {"packet", 1}}}},
        {{"in", {{"timeMs", 9}}}, {"out", {{"timeMs", 1}}}},
    };
    for (const nlohmann::json& section : damagedMarks) {
        EXPECT_FALSE(read.LoadMarksSection(section, reason)) << section;
        // In is still the one from the good load above, so a refused section must not leave the
        // marks cleared or half replaced.
        EXPECT_TRUE(read.In()) << "kept what it held";
    }
    // An object where a list belongs, an entry without a note, and a note that is a number.
    const nlohmann::json damagedBookmarks[] = {
        {{"timeMs", 1}},
        nlohmann::json::array({{{"timeMs", 1}}}),
        nlohmann::json::array({{{"timeMs", 1}, {"note", 5}}}),
    };
    for (const nlohmann::json& section : damagedBookmarks) {
        EXPECT_FALSE(read.LoadBookmarksSection(section, reason)) << section;
        EXPECT_EQ(read.Bookmarks().size(), 1u);
    }
    // Null is no damage: it loads as "no marks" and, unlike a refused section, clears what was
    // held.
    ASSERT_TRUE(read.LoadMarksSection(nullptr, reason));  // nothing saved yet
    EXPECT_FALSE(read.In());
}

TEST(BookmarkCsv, PythonsCsvReadsEveryNoteBack) {
    RecordingMarks marks;
    marks.AddBookmark(PictureAt(1, 0), "plain");
    marks.AddBookmark(PictureAt(2, 40), "comma, \"quoted\"");
    marks.AddBookmark({80, MarkPoint::Picture{3, 9, std::nullopt}}, "two\nlines\r\nand 車");
    // A position without a picture leaves the picture, packet and capture time cells empty; the
    // row keeps all eight columns.
    marks.AddBookmark({120, std::nullopt}, "");
    const test::TempFolder dir;
    const std::string path = dir.File("bookmarks.csv");
    const RecordingIdentity recording{"門, 2007.msd", 123456, std::string(64, 'e')};
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // Python opens it. Binary mode keeps the line ends as BookmarksCsv made them.
    std::ofstream(path, std::ios::binary) << BookmarksCsv(marks.Bookmarks(), recording);

    // newline='' stops Python from translating the line ends inside the third note, and
    // strict=True makes its reader raise on bad quoting instead of guessing. A failed assert ends
    // the program with a status other than 0 and the rows on stderr.
    const test::ProgramRun python = test::RunProgram(
        dir, {"python3", "-c",
              "import csv, sys\n"
              "rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8', "
              "errors='strict'), strict=True))\n"
              "of = ['\\u9580, 2007.msd', '123456', 'e' * 64]\n"
              "expected = [['picture', 'packet', 'recorded ms', 'capture time', 'note',\n"
              "             'recording', 'size', 'sha256'],\n"
              " ['1', '3', '0', '2007-05-01 14:32:06', 'plain'] + of,\n"
              " ['2', '4', '40', '2007-05-01 14:32:07', 'comma, \"quoted\"'] + of,\n"
              " ['3', '9', '80', '', 'two\\nlines\\r\\nand \\u8eca'] + of,\n"
              " ['', '', '120', '', ''] + of]\n"
              "assert rows == expected, rows\n",
              path});
    EXPECT_EQ(python.status, 0) << python.err;
}

// One window's change since it last read the list (base to mine), applied to what the file
// holds now: the other window's additions and removals stay.
TEST(BookmarkMerge, AppliesOnlyThisWindowsChange) {
    using nlohmann::json;
    // Equal numbers give equal entries, as the note is the number's text. An empty list is still
    // an array here, unlike json(), which is null and stands for a section that is absent.
    const auto list = [](std::initializer_list<int> entries) {
        json out = json::array();
        for (const int e : entries) {
            out.push_back({{"timeMs", e}, {"note", std::to_string(e)}});
        }
        return out;
    };
    struct Case {
        const char* name;
        json base, mine, current, merged;
    };
    // The result keeps the file's order and appends what this window added: {1, 3} plus 2 gives
    // {1, 3, 2}. An entry missing from the file counts as removed there, so with the section gone
    // 1 stays away and just the new 2 is written. Copies are counted: going from two to three adds
    // one, even though the file holds equal entries.
    const Case cases[] = {
        {"nothing changed anywhere", list({1, 2}), list({1, 2}), list({1, 2}), list({1, 2})},
        {"both added", list({1}), list({1, 2}), list({1, 3}), list({1, 3, 2})},
        {"I removed, they added", list({1, 2}), list({1}), list({1, 2, 3}), list({1, 3})},
        {"they removed, I added", list({1, 2}), list({1, 2, 4}), list({2}), list({2, 4})},
        {"both added the same", list({}), list({5}), list({5}), list({5})},
        {"both removed the same", list({1, 2}), list({2}), list({2}), list({2})},
        {"a first write", json(), list({1}), json(), list({1})},
        {"the file lost the section", list({1}), list({1, 2}), json(), list({2})},
        {"a second copy I added is kept", list({1, 1}), list({1, 1, 1}), list({1, 1}),
         list({1, 1, 1})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MergeBookmarks(c.base, c.mine, c.current), c.merged) << c.name;
    }
    // A note that is not UTF-8 is compared, not thrown on.
    const json odd = json::array({{{"timeMs", 1}, {"note", std::string("\xff")}}});
    // Comparing entries by their dump() text would throw here, since nlohmann's default dump
    // refuses invalid UTF-8.
    EXPECT_EQ(MergeBookmarks(json(), odd, json()), odd);
}

}  // namespace
}  // namespace qv
