// SPDX-License-Identifier: GPL-3.0-or-later
// A file name can hold any byte but '/' and NUL. In text output a name is escaped as
// GNU ls -b shows it, so that nothing in it acts on a terminal or splits a result line; in
// JSON a name that is not UTF-8 also comes as pathBytes, its bytes in base64, so that the
// file can be found again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/PythonJson.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace qv {
namespace {

using test::Hex;

// No byte a terminal acts on but the newlines that end lines.
bool OnlyPrintable(const std::string& text) {
    for (const unsigned char c : text) {
        if ((c < 0x20 && c != '\n') || c == 0x7f) {
            return false;
        }
    }
    return true;
}

struct Name {
    std::string name;
    std::string shown;  // as text output shows it
    bool utf8;
};

const Name kNames[] = {
    {"plain.msd", "plain.msd", true},
    {"\xe5\x8b\x95\xe7\x94\xbb rec.msd", "\xe5\x8b\x95\xe7\x94\xbb rec.msd", true},
    {"red\x1b[31m\x1b]0;title\x07.msd", "red\\033[31m\\033]0;title\\a.msd", true},
    {"two\nlines.msd", "two\\nlines.msd", true},
    {"latin1-\xe9t\xe9.msd", "latin1-\\351t\\351.msd", false},
};

class FileNameOutput : public ::testing::Test {
  protected:
    test::TempDir dir;
};

TEST_F(FileNameOutput, TextEscapesTheNameAndKeepsEachResultOnOneLine) {
    for (const Name& n : kNames) {
        SCOPED_TRACE(n.shown);
        const std::string rec = dir.File(n.name);
        ASSERT_EQ(test::RunMsdtool(dir, {"write", "video", rec, "--synthetic", "1"}).status, 0);
        const std::string shown = dir.File(n.shown);
        struct Run {
            std::vector<std::string> arguments;
            std::string line;  // a whole line of stdout
        };
        const Run runs[] = {
            {{"verify", "-j", "1", rec}, shown + ": ok"},
            {{"info", rec}, "recording: " + shown},
            {{"report", "-j", "1", rec}, "recording: " + shown},
        };
        for (const Run& run : runs) {
            const test::MsdtoolResult result = test::RunMsdtool(dir, run.arguments);
            EXPECT_EQ(result.status, 0) << run.arguments[0] << ": " << result.err;
            EXPECT_TRUE(OnlyPrintable(result.out)) << result.out;
            const std::vector<std::string> lines = test::Lines(result.out);
            EXPECT_NE(std::find(lines.begin(), lines.end(), run.line), lines.end())
                << run.arguments[0] << ":\n"
                << result.out;
        }
        // A message on stderr names the file the same way.
        const test::MsdtoolResult missing = test::RunMsdtool(dir, {"info", rec + ".gone"});
        EXPECT_EQ(missing.err, "msdtool info: " + shown +
                                   ".gone: cannot be opened for reading: "
                                   "No such file or directory\n");
    }
}

TEST_F(FileNameOutput, JsonGivesTheBytesOfANameThatIsNotUtf8) {
    for (const Name& n : kNames) {
        SCOPED_TRACE(n.shown);
        const std::string rec = dir.File(n.name);
        ASSERT_EQ(test::RunMsdtool(dir, {"write", "video", rec, "--synthetic", "1"}).status, 0);
        // Where each command puts the path: "path" of the object, or of its "recording".
        const std::pair<std::vector<std::string>, std::string> runs[] = {
            {{"verify", "--json", "-j", "1", rec}, "lines[0]"},
            {{"verify", "--json", rec + ".gone"}, "lines[0]"},
            {{"info", "--json", "--packets", rec}, "lines[0]"},
            {{"report", "--json", "-j", "1", rec}, "lines[0]['recording']"},
            {{"report", "--json", rec + ".gone"}, "lines[0]['recording']"},
        };
        for (const auto& [arguments, object] : runs) {
            const test::MsdtoolResult result = test::RunMsdtool(dir, arguments);
            const std::string check =
                "import base64\n"
                "o = " +
                object +
                "\n"
                "raw = bytes.fromhex('" +
                Hex(arguments.back()) +
                "')\n"
                "assert o['path'] == raw.decode('utf-8', 'replace'), o\n" +
                (n.utf8 ? "assert 'pathBytes' not in o, o\n"
                        : "assert base64.b64decode(o['pathBytes'], validate=True) == raw, o\n");
            EXPECT_TRUE(test::PythonReadsJsonLines(dir, dir.File("stdout"), check))
                << arguments[0] << " " << arguments.back() << "\n"
                << result.out;
        }
    }
}

}  // namespace
}  // namespace qv
