// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/PythonJson.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace qv {
namespace {

using test::MsdtoolResult;

// Recordings of every verdict: sound, with problems (a damaged packet tag), unreadable
// (missing) and a sound audio recording.
class VerifyManyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(test::RunMsdtool(dir, {"write", "video", good, "--synthetic", "1"}).status, 0);
        ASSERT_EQ(test::RunMsdtool(dir, {"write", "video", bad, "--synthetic", "1"}).status, 0);
        ASSERT_EQ(test::RunMsdtool(dir, {"write", "audio", sound, "--ms", "1000"}).status, 0);
        std::fstream file(bad, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(std::filesystem::file_size(bad) / 2));
        file.write("\xff\xff\xff\xff\xff\xff\xff\xff", 8);
    }

    test::TempDir dir;
    const std::string good = dir.File("good.msd");
    const std::string bad = dir.File("bad.msd");
    const std::string sound = dir.File("sound.msd");
    const std::string missing = dir.File("missing.msd");
};

TEST_F(VerifyManyTest, OneJsonLinePerRecordingInOrder) {
    const MsdtoolResult result =
        test::RunMsdtool(dir, {"verify", "--json", good, bad, missing, sound});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("missing.msd: cannot be opened"), std::string::npos) << result.err;
    EXPECT_TRUE(test::PythonReadsJsonLines(
        dir, dir.File("stdout"),
        "assert [l['path'] for l in lines] == ['" + good + "', '" + bad + "', '" + missing +
            "', '" + sound +
            "'], lines\n"
            "assert [l['verdict'] for l in lines] == ['ok', 'problems', 'unreadable', 'ok']\n"
            "g, b, m, s = lines\n"
            "assert g['problems'] == 0 and g['firstProblems'] == [] and g['size'] > 0\n"
            "assert g['counts'] == {'pictures': 25, 'picturesShown': 25}, g\n"
            "assert b['problems'] >= 1 and b['counts']['picturesShown'] < 25, b\n"
            "assert 1 <= len(b['firstProblems']) <= min(10, b['problems'])\n"
            "p = b['firstProblems'][0]\n"
            "assert p['file'] == 'msd' and p['offset'] > 0 and p['text'], p\n"
            "assert m['size'] is None and m['reason'].startswith('cannot be opened'), m\n"
            "assert s['counts']['audioSections'] == s['counts']['audioSectionsWhole'] > 0, s\n"))
        << result.out;
}

TEST_F(VerifyManyTest, ExitStatusIsZeroOnlyWhenEveryRecordingIsSound) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string input = "";  // standard input
    };
    const std::string list = dir.File("list.txt");
    std::ofstream(list) << good << "\n\n" << sound << "\n";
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
        {{}, 2},
    };
    for (const Case& c : cases) {
        for (const auto& [command, json] :
             {std::pair("verify", false), std::pair("verify", true), std::pair("report", false),
              std::pair("report", true)}) {
            std::vector<std::string> arguments = {command};
            if (json) {
                arguments.push_back("--json");
            }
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
    const std::string list = dir.File("list.txt");
    std::ofstream(list) << bad << "\n" << missing << "\n" << sound << "\n";
    const MsdtoolResult result =
        test::RunMsdtool(dir, {"report", "--json", good, "--from-list", "-", "--end", "2000"},
                         test::Streams::Input(list));
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("missing.msd: not a readable recording"), std::string::npos)
        << result.err;
    EXPECT_TRUE(test::PythonReadsJsonLines(
        dir, dir.File("stdout"),
        "assert [l['recording']['path'] for l in lines] == ['" + good + "', '" + bad + "', '" +
            missing + "', '" + sound +
            "'], lines\n"
            "assert [l['verify']['verdict'] for l in lines] == "
            "['ok', 'problems', 'unreadable', 'ok']\n"
            "g, b, m, s = lines\n"
            "assert g['range']['endMs'] == 2000 and len(g['recording']['sha256']) == 64, g\n"
            "assert g['verify']['pictures'] == g['verify']['picturesShown'] > 0, g\n"
            "assert b['verify']['problems'], b\n"
            "assert m['recording']['size'] is None and m['verify']['reason'], m\n"
            "assert s['verify']['audioSections'] == s['verify']['audioSectionsWhole'] > 0, s\n"))
        << result.out;
}

// Text gives each recording's report as verify of that recording alone does, one after
// the other; the list reads the same as the operands.
TEST_F(VerifyManyTest, TextIsEachReportInTurn) {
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
