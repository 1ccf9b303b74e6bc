// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/PythonJson.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace qv {
namespace {

using test::MsdtoolResult;

// Overwrites bytes of a file at offset.
void Damage(const std::string& path, std::streamoff offset, const std::string& bytes) {
    // Opening for both reading and writing keeps the bytes around the damaged ones; opening for
    // writing alone would empty the file first.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(offset);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Recordings of every verdict: sound, with problems (a damaged packet tag), unreadable
// (missing) and a sound audio recording. And three whose pictures all decode but whose
// files verify finds fault with: a time in the hdp, a ktp cut short, a header count.
class VerifyManyTest : public ::testing::Test {
  protected:
    // Runs before each test, so each test damages and reads its own fresh files. A failed ASSERT
    // here keeps the test body from running on half-made recordings.
    void SetUp() override {
        for (const std::string& path : {good, bad, hdpDamaged, ktpDamaged, countDamaged}) {
            ASSERT_EQ(test::RunMsdtool(dir, {"write", "video", path, "--synthetic", "1"}).status,
                      0);
        }
        ASSERT_EQ(test::RunMsdtool(dir, {"write", "audio", sound, "--ms", "1000"}).status, 0);
        // The literal converts to a string of eight 0xff bytes, written from the middle of the
        // file on, where packets lie and not the file header.
        Damage(bad, static_cast<std::streamoff>(std::filesystem::file_size(bad) / 2),
               "\xff\xff\xff\xff\xff\xff\xff\xff");
        // Companion records are 8 bytes long, so offset 13 is byte 5 of the second record (8 + 5).
        // The companion shares the recording's name, hence hdp.hdp beside hdp.msd.
        Damage(dir.File("hdp.hdp"), 13, "\xff");  // the second record's time
        const std::string ktp = dir.File("ktp.ktp");
        // One byte less leaves the last 8-byte record with 7 bytes, so the file no longer holds a
        // whole number of records.
        std::filesystem::resize_file(ktp, std::filesystem::file_size(ktp) - 1);
        Damage(countDamaged, 63, "\x1a");  // videoPacketCount 26 of 25
    }

    // Must stay above the paths: members are initialised in the order they are declared, and each
    // path below calls dir.File.
    test::TempDir dir;
    const std::string good = dir.File("good.msd");
    const std::string bad = dir.File("bad.msd");
    const std::string sound = dir.File("sound.msd");
    // SetUp must not write this one; the tests count on its opening to fail.
    const std::string missing = dir.File("missing.msd");
    const std::string hdpDamaged = dir.File("hdp.msd");
    const std::string ktpDamaged = dir.File("ktp.msd");
    const std::string countDamaged = dir.File("count.msd");
};

// The unreadable recording stands third, before a sound one, so the test also shows that a failure
// does not end the run: the fourth still gets its line and its verdict.
TEST_F(VerifyManyTest, OneJsonLinePerRecordingInOrder) {
    const MsdtoolResult result =
        test::RunMsdtool(dir, {"verify", "--json", good, bad, missing, sound});
    // One status stands for the whole run: two of the four recordings are not sound, and that is
    // enough for 1.
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("missing.msd: cannot be opened"), std::string::npos) << result.err;
    // The script finds the parsed JSON lines in `lines`. The paths are pasted between single
    // quotes, so they must not hold a quote or a backslash. One second of synthetic video is 25
    // pictures, which is what the good recording counts; the damaged one must show fewer. The line
    // describes at most 10 problems, whatever problemCount says.
    EXPECT_TRUE(test::PythonReadsJsonLines(
        dir, dir.File("stdout"),
        "assert [l['path'] for l in lines] == ['" + good + "', '" + bad + "', '" + missing +
            "', '" + sound +
            "'], lines\n"
            "assert [l['verdict'] for l in lines] == ['ok', 'problems', 'unreadable', 'ok']\n"
            "g, b, m, s = lines\n"
            "assert g['problemCount'] == 0 and g['firstProblems'] == [] and g['size'] > 0\n"
            "assert g['counts'] == {'pictureCount': 25, 'shownPictureCount': 25}, g\n"
            "assert b['problemCount'] >= 1 and b['counts']['shownPictureCount'] < 25, b\n"
            "assert 1 <= len(b['firstProblems']) <= min(10, b['problemCount'])\n"
            "p = b['firstProblems'][0]\n"
            "assert p['file'] == 'msd' and p['offset'] > 0 and p['text'], p\n"
            "assert m['size'] is None and m['reason'].startswith('cannot be opened'), m\n"
            "assert s['counts']['audioSectionCount'] == s['counts']['wholeAudioSectionCount'] > 0, "
            "s\n"))
        << result.out;
}

// Each case runs under verify and report, with and without --json, and all four must end with the
// same status: 0 when all is sound, 1 when a recording or the list fails, 2 when the command names
// no recording at all.
TEST_F(VerifyManyTest, ExitStatusIsZeroOnlyWhenEveryRecordingIsSound) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        // The path of the file to feed in, not its text: the "-" case passes the list's path here.
        std::string input = "";  // standard input
    };
    // The empty line between the two paths must be skipped. Were it taken as a path, it could not
    // be opened and the status would be 1, not 0.
    const std::string list = dir.File("list.txt");
    std::ofstream(list) << good << "\n\n" << sound << "\n";
    // The same list with CRLF ends: its middle line holds a lone CR and must count as empty too.
    const std::string crlfList = dir.File("crlf.txt");
    std::ofstream(crlfList) << good << "\r\n\r\n" << sound << "\r\n";
    // 5000 bytes is more than the 4095 a path may have. The recordings on both sides are sound, so
    // the status 1 of this list can come from the long line alone.
    const std::string longList = dir.File("long.txt");
    std::ofstream(longList) << good << "\n" << std::string(5000, 'a') << "\n" << sound << "\n";
    // The order matters in {bad, good} and {missing, good}: a sound recording checked last must
    // not put the status back to 0. {good, countDamaged} asks the same of a fault that costs no
    // picture.
    const Case cases[] = {
        {{good}, 0},
        {{good, sound}, 0},
        {{"--from-list", list}, 0},
        {{"--from-list", "-"}, 0, list},
        {{good, "--from-list", list}, 0},
        {{good, bad}, 1},
        {{bad, good}, 1},
        {{missing, good}, 1},
        {{"--from-list", dir.File("no-list.txt")}, 1},
        {{"--from-list", crlfList}, 0},
        {{"--from-list", longList}, 1},
        {{hdpDamaged}, 1},
        {{ktpDamaged}, 1},
        {{countDamaged}, 1},
        {{good, countDamaged}, 1},
        {{}, 2},
    };
    for (const Case& c : cases) {
        // 16 cases under four forms of the command make 64 runs of the program.
        for (const auto& [command, json] :
             {std::pair("verify", false), std::pair("verify", true), std::pair("report", false),
              std::pair("report", true)}) {
            std::vector<std::string> arguments = {command};
            if (json) {
                arguments.push_back("--json");
            }
            // The case's arguments go last, since the command's name must come first.
            arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
            const MsdtoolResult result =
                test::RunMsdtool(dir, arguments, test::Streams::Input(c.input));
            EXPECT_EQ(result.status, c.status) << ::testing::PrintToString(arguments) << "\n"
                                               << result.err;
        }
    }
}

// The reports of many recordings are JSON Lines too, one per recording in turn, an
// unreadable one among them.
TEST_F(VerifyManyTest, ReportsOfManyAreOneJsonLineEach) {
    // The operand on the command line is reported before the recordings of the list, so the lines
    // come as good, bad, missing, sound.
    const std::string list = dir.File("list.txt");
    std::ofstream(list) << bad << "\n" << missing << "\n" << sound << "\n";
    // The end of 2000 ms lies past the one-second recording; the range in the report is still the
    // one asked for, not one cut to the recording's length.
    const MsdtoolResult result =
        test::RunMsdtool(dir, {"report", "--json", good, "--from-list", "-", "--end", "2000"},
                         test::Streams::Input(list));
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("missing.msd: not a readable recording"), std::string::npos)
        << result.err;
    // A SHA-256 in hex is 64 characters (32 bytes). The missing recording still gets a line of its
    // own, with a null size and a reason, so the number of lines always matches the number of
    // recordings asked for.
    EXPECT_TRUE(test::PythonReadsJsonLines(
        dir, dir.File("stdout"),
        "assert [l['recording']['path'] for l in lines] == ['" + good + "', '" + bad + "', '" +
            missing + "', '" + sound +
            "'], lines\n"
            "assert [l['verify']['verdict'] for l in lines] == "
            "['ok', 'problems', 'unreadable', 'ok']\n"
            "g, b, m, s = lines\n"
            "assert g['range']['endMs'] == 2000 and len(g['recording']['sha256']) == 64, g\n"
            "assert g['verify']['pictureCount'] == g['verify']['shownPictureCount'] > 0, g\n"
            "assert b['verify']['problems'], b\n"
            "assert m['recording']['size'] is None and m['verify']['reason'], m\n"
            "assert s['verify']['audioSectionCount'] == s['verify']['wholeAudioSectionCount'] > 0, "
            "s\n"))
        << result.out;
}

// What verify finds in the files (beyond the decoding) is in the report's verdict, each
// problem with verify's words.
TEST_F(VerifyManyTest, TheReportCarriesVerifysProblemsWithTheFiles) {
    for (const std::string& rec : {hdpDamaged, ktpDamaged, countDamaged}) {
        SCOPED_TRACE(rec);
        const MsdtoolResult verify = test::RunMsdtool(dir, {"verify", "-j", "1", rec});
        const MsdtoolResult report = test::RunMsdtool(dir, {"report", "-j", "1", rec});
        const std::vector<std::string> reportLines = test::Lines(report.out);
        // The verdict is "problems" even though no picture is lost, so it cannot come from the
        // decoding alone.
        EXPECT_NE(std::find(reportLines.begin(), reportLines.end(),
                            "verify: problems, 25 of 25 pictures shown"),
                  reportLines.end())
            << report.out;
        size_t problems = 0;
        for (const std::string& line : test::Lines(verify.out)) {
            // A problem line has the form "ktp@84: ...", so a line without '@' is none. The
            // summary lines are dropped by their beginnings as well, because the recording's path,
            // and with it the closing line, may itself hold an '@'.
            if (line.find('@') == std::string::npos || line.starts_with("decoded:") ||
                line.starts_with(rec)) {
                continue;
            }
            ++problems;
            // The report must repeat the whole line after "problem: ", place and wording alike, so
            // a change to verify's text has to reach both commands.
            EXPECT_NE(std::find(reportLines.begin(), reportLines.end(), "problem: " + line),
                      reportLines.end())
                << line << "\n"
                << report.out;
        }
        // Without this the loop would pass on an output in which it recognised no problem line.
        EXPECT_GT(problems, 0u) << verify.out;
        const MsdtoolResult json = test::RunMsdtool(dir, {"report", "--json", "-j", "1", rec});
        EXPECT_TRUE(test::PythonReadsJsonLines(
            dir, dir.File("stdout"),
            "v = lines[0]['verify']\n"
            "assert v['verdict'] == 'problems' and v['shownPictureCount'] == 25, v\n"
            "assert len(v['problems']) == " +
                std::to_string(problems) + ", v\n"))
            << json.out;
    }
}

// A list is read line by line as the command goes: a line that cannot be a path ends it
// with the number of that line, after the recordings before it were checked.
TEST_F(VerifyManyTest, AListLineThatCannotBeAPathIsNamed) {
    struct Case {
        const char* name;
        std::string list;
        int status;
        // A recording that cannot be opened counts as well, since it too gets a JSON line.
        size_t checked;       // recordings reported on stdout
        const char* message;  // on stderr, after "LIST: "
    };
    const std::string longest(4095, 'a');  // PATH_MAX less its NUL: still a path
    const Case cases[] = {
        {"CRLF", good + "\r\n" + sound + "\r\n", 0, 2, nullptr},
        {"no final newline", good + "\n" + sound, 0, 2, nullptr},
        // Taken as a path (one that cannot be opened), its CR dropped.
        {"the longest path", good + "\n" + longest + "\r\n" + sound + "\n", 1, 3, nullptr},
        {"one byte more", good + "\n" + longest + "a\n" + sound + "\n", 1, 1,
         "line 2 is longer than a path can be (4095 bytes)"},
        {"NUL bytes without an end", good + "\n\n" + std::string(1 << 20, '\0'), 1, 1,
         "line 3 is longer than a path can be (4095 bytes)"},
        {"a NUL byte in a path", good + "\n" + std::string("bad.msd\0.txt\n", 13) + sound, 1, 1,
         "line 2 holds a NUL byte, which no path can"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string list = dir.File("list.txt");
        // Binary mode writes the CR and NUL bytes as they stand, and opening the file anew empties
        // it of the previous case's list.
        std::ofstream(list, std::ios::binary) << c.list;
        for (const char* command : {"verify", "report"}) {
            const MsdtoolResult result =
                test::RunMsdtool(dir, {command, "--json", "-j", "1", "--from-list", "-"},
                                 test::Streams::Input(list));
            EXPECT_EQ(result.status, c.status) << command << ": " << result.err;
            // With --json each recording reached is one line, so the number of lines tells how far
            // the command got: 1 means that `sound`, after the faulty line, was not checked.
            EXPECT_EQ(test::Lines(result.out).size(), c.checked) << command << ": " << result.out;
            // The longest path falls in neither branch: it ends with status 1 because the file
            // cannot be opened, which is no fault of the list.
            if (c.message != nullptr) {
                EXPECT_NE(result.err.find(c.message), std::string::npos)
                    << command << ": " << result.err;
            } else if (c.status == 0) {
                EXPECT_EQ(result.err, "") << command;
            }
        }
    }
}

// Text gives each recording's report as verify of that recording alone does, one after
// the other; the list reads the same as the operands.
TEST_F(VerifyManyTest, TextIsEachReportInTurn) {
    // The damaged recording is in the middle, so its problems must not spill into the report after
    // it. The comparison is exact: a heading, separator or grand total added for several
    // recordings would fail it.
    const std::string alone = test::RunMsdtool(dir, {"verify", good}).out +
                              test::RunMsdtool(dir, {"verify", bad}).out +
                              test::RunMsdtool(dir, {"verify", sound}).out;
    EXPECT_EQ(test::RunMsdtool(dir, {"verify", good, bad, sound}).out, alone);
    const std::string list = dir.File("list.txt");
    std::ofstream(list) << good << "\n" << bad << "\n" << sound << "\n";
    EXPECT_EQ(test::RunMsdtool(dir, {"verify", "--from-list", "-"}, test::Streams::Input(list)).out,
              alone);
}

}  // namespace
}  // namespace qv
