// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace qv {
namespace {

using test::ProgramRun;

// msdtool run in a folder of its own, as a script would run it there.
class OptionParsingTest : public ::testing::Test {
  protected:
    // Makes the files that the cases name, in the order they depend on each other: demo.msd has to
    // exist before it can be copied and exported. The copy called -dash.msd gives an operand that
    // looks like an option, and small.y4m is a short export that one case feeds back as standard
    // input. A failed assertion here makes googletest skip the test body, so no case runs against
    // missing files.
    void SetUp() override {
        ASSERT_EQ(Run("write demo demo.msd").status, 0);
        ASSERT_EQ(Run("write audio aud.msd --coding gsm --ms 600").status, 0);
        std::filesystem::copy_file(dir.File("demo.msd"), dir.File("-dash.msd"));
        ASSERT_EQ(Run("export demo.msd small.y4m --end 80").status, 0);
        std::ofstream(dir.File("list.txt")) << "demo.msd\n";
    }

    // Builds one shell line. The folder and the program path are quoted, but the words go in as
    // they stand, so the shell splits them, and a word with spaces or shell characters would need
    // its own quotes. The cd lets the words use bare file names, and exec puts msdtool in the
    // shell's place, so the status seen is its own. If cd fails, msdtool is not started. A
    // non-empty input is a file name in the folder to read as standard input.
    ProgramRun Run(const std::string& words, const std::string& input = "") {
        return test::RunProgram(
            dir,
            {"sh", "-c",
             "cd " + test::ShellQuoted(dir.Path().string()) + " && exec " +
                 test::ShellQuoted(QV_MSDTOOL) + " " + words},
            input.empty() ? test::Streams{} : test::Streams::Input(dir.File(input)));
    }

    // Googletest builds a new fixture for each test, so files made by one test are not there for
    // the next.
    test::TempDir dir;
};

// Runs a table of command lines in one shared folder. The files that some cases write are checked
// after the loop, so renaming an output in the table means changing those last checks too.
TEST_F(OptionParsingTest, TheWaysScriptsCallItWork) {
    // The text is looked for as a substring of one stream, so a case can give just the part of a
    // message that matters.
    struct Case {
        const char* words;
        const char* input;  // a file of the folder as standard input
        int status;
        bool onStdout;  // where text is
        const char* text;
    };
    // Status 2 marks a command line that is refused, status 1 a file that cannot be opened or
    // read. Two spellings of one option count as the same: "-j2 --jobs 3" is reported as --jobs
    // given twice. A lone "-" depends on its place: audio -o - writes to standard output, while
    // info - and frames --images -o - are refused.
    const Case cases[] = {
        {"info -- -dash.msd", "", 0, true, "recording: -dash.msd\n"},
        {"verify demo.msd -j2", "", 0, true, "demo.msd: ok\n"},
        {"verify --jobs=2 demo.msd", "", 0, true, "demo.msd: ok\n"},
        {"export demo.msd a.y4m --start 10 --start 20", "", 2, false, ": --start given twice\n"},
        {"verify -j2 --jobs 3 demo.msd", "", 2, false, ": --jobs given twice\n"},
        {"write audio x.msd --y4m nonexist.y4m", "", 2, false,
         ": --y4m does not apply to write audio\n"},
        {"write audio x.msd --resolution 1", "", 2, false, ": --resolution does not apply"},
        {"write audio x.msd --capture-start=2026", "", 2, false, ": --capture-start does not"},
        {"write video v.msd --tone 440", "", 2, false, ": --tone does not apply to write video"},
        {"write demo d.msd --wav a.wav", "", 2, false, ": --wav does not apply to write demo"},
        {"verify --from-list - --code -", "list.txt", 2, false,
         ": --from-list - and --code - both want standard input\n"},
        {"export demo.msd a.wav --code-file - --sound-code -", "", 2, false,
         ": --code-file - and --sound-code - both want standard input\n"},
        {"verify --from-list - demo.msd", "list.txt", 0, true, "demo.msd: ok\n"},
        {"verify --from-list nolist.txt", "", 1, false,
         "nolist.txt: the list cannot be read: No such file or directory\n"},
        {"audio aud.msd -o -", "", 0, true, "RIFF"},
        {"audio aud.msd --output=-", "", 0, true, "RIFF"},
        {"activity demo.msd -o -", "", 0, true, "\x89PNG"},
        {"activity demo.msd --png a.png", "", 2, false, ": unknown option --png\n"},
        {"frames demo.msd --images=a", "", 2, false, ": --images takes no value\n"},
        {"export aud.msd --evidence -o b.wav", "", 0, true, ""},
        {"write video -o v2.msd --code 1234 --synthetic 1", "", 0, true, ""},
        {"write video v3.msd --code 1234 --security-code 1234", "", 2, false,
         ": give one of --code and --security-code\n"},
        {"write video v.msd --y4m -", "small.y4m", 0, true, ""},
        {"write audio w.msd --wav nonexist.wav", "", 1, false,
         "nonexist.wav: cannot be opened: No such file or directory\n"},
        {"info -", "", 2, false, "- (standard input or output) cannot stand for a recording"},
        {"write demo -", "", 2, false, "- (standard input or output) cannot stand for"},
        {"frames demo.msd --images -o -", "", 2, false, ": -o takes a file or folder: -"},
        {"info --js demo.msd", "", 2, false, ": unknown option --js\n"},
        {"info --json=yes demo.msd", "", 2, false, ": --json takes no value\n"},
        {"verify demo.msd -j", "", 2, false, ": option -j needs a value\n"},
        {"verify demo.msd -j0", "", 2, false, ": -j takes a number of workers from 1 to 256\n"},
    };
    for (const Case& c : cases) {
        const ProgramRun result = Run(c.words, c.input);
        EXPECT_EQ(result.status, c.status) << c.words << "\n" << result.err;
        const std::string& stream = c.onStdout ? result.out : result.err;
        EXPECT_NE(stream.find(c.text), std::string::npos) << c.words << "\n" << stream;
        // A refused command line must print nothing to standard output, or a script reading a pipe
        // would take the message for data. The leading line break in the search makes the usage
        // text start a line of its own after the reason.
        if (c.status == 2) {
            EXPECT_TRUE(result.out.empty()) << c.words;
            EXPECT_NE(result.err.find("\nusage: msdtool "), std::string::npos) << c.words;
        }
    }
    // One check after the loop covers the whole table, because the cases share the folder and none
    // of them removes files.
    EXPECT_FALSE(std::filesystem::exists(dir.File("-"))) << "a file named - was written";
    // v.msd was made from pictures read through standard input and v2.msd with -o placed ahead of
    // the other options. Opening them shows that the writes gave readable recordings, which their
    // exit status alone does not.
    EXPECT_EQ(Run("info v.msd").status, 0);
    EXPECT_EQ(Run("info v2.msd").status, 0);
    // The case with --evidence checks just the exit status, so the file it leaves beside b.wav is
    // looked for here.
    EXPECT_TRUE(std::filesystem::exists(dir.File("b.wav.sha256")));
}

// The commands and, for each, the options its help names (as bash completion reads them).
std::vector<std::pair<std::string, std::vector<std::string>>> OptionsOfEveryCommand(
    const std::function<ProgramRun(const std::string&)>& run) {
    std::vector<std::pair<std::string, std::vector<std::string>>> commands;
    // Takes lines indented by two spaces that hold msdtool, a lower-case word and a further space.
    // A command with several such lines is listed, and later probed, once for each.
    const std::regex command("^  msdtool ([a-z]+) ");
    // An option counts only at the start of a line or after a bracket, a bar, two spaces, a comma
    // or a full stop with a space. Hyphens inside words and options after a single space in
    // running text are therefore passed over. The second group holds the option without what
    // precedes it.
    const std::regex option("(^|[[(|]|  |, |\\. )(--?[a-z][a-z0-9-]*)");
    for (const std::string& line : test::Lines(run("--help").out)) {
        std::smatch name;
        if (!std::regex_search(line, name, command)) {
            continue;
        }
        // A set, because a help text can name the same option in its summary and again in its
        // description.
        std::set<std::string> options;
        for (const std::string& help : test::Lines(run(name[1].str() + " --help").out)) {
            for (auto found = std::sregex_iterator(help.begin(), help.end(), option);
                 found != std::sregex_iterator(); ++found) {
                const std::string word = (*found)[2].str();
                if (word.starts_with("--") || word.size() == 2) {  // not openssl's -sigfile
                    options.insert(word);
                }
            }
        }
        // The probes of the caller expect a non-zero exit status, which a request for help need
        // not give.
        options.erase("--help");
        options.erase("-h");
        commands.emplace_back(name[1].str(),
                              std::vector<std::string>(options.begin(), options.end()));
    }
    return commands;
}

// Takes its list from the help texts, so an option that is described but not parsed fails here
// without anyone adding it to a table. An option that the parser knows but no help names goes
// unnoticed.
TEST_F(OptionParsingTest, EveryOptionOfEveryHelpGoesThroughTheParser) {
    const auto run = [&](const std::string& words) { return Run(words); };
    // Looks for the parser's own four complaints and ignores other errors. The probes pass "v" as
    // a value, which many options may reject later for its content, and that still counts as
    // parsed.
    const auto parsed = [](const ProgramRun& result) {
        return result.err.find("unknown option") == std::string::npos &&
               result.err.find("needs a value") == std::string::npos &&
               result.err.find("takes no value") == std::string::npos &&
               result.err.find("given twice") == std::string::npos;
    };
    // For these two the check is turned round: giving them twice has to be accepted.
    const std::set<std::string> repeatable = {"--clock-offset", "--capture-jump"};
    size_t checked = 0;
    for (const auto& [name, options] : OptionsOfEveryCommand(run)) {
        for (const std::string& option : options) {
            const std::string at = name + " " + option;
            // No operands: nothing runs, whatever the option does.
            const bool isLong = option.starts_with("--");
            // A long option is tried with a value attached and a short one with nothing, since
            // each form draws a telling message: --json=v is answered with "takes no value" if it
            // is a flag, and -j alone with "needs a value" if it wants one. The missing operand
            // keeps the exit status from being 0.
            const ProgramRun probe = Run(name + " " + option + (isLong ? "=v" : ""));
            EXPECT_NE(probe.status, 0) << at << "\n" << probe.err;
            EXPECT_EQ(probe.err.find("unknown option"), std::string::npos) << at << probe.err;
            // Decides which checks follow. A long option is taken to want a value unless the probe
            // was told otherwise, a short one only if the probe asked for a value.
            const bool takesValue =
                isLong ? probe.err.find(option + " takes no value") == std::string::npos
                       : probe.err.find("option " + option + " needs a value") != std::string::npos;
            if (takesValue) {
                // Short options are exempt because their probe left the value out on purpose and
                // so did draw a complaint.
                EXPECT_TRUE(!isLong || parsed(probe)) << at << "=v\n" << probe.err;
                // The option comes last on the line with nothing after it, so there is no word the
                // parser could take as its value.
                const ProgramRun missing = Run(name + " " + option);
                EXPECT_EQ(missing.status, 2) << at;
                EXPECT_NE(missing.err.find("option " + option + " needs a value"),
                          std::string::npos)
                    << at << "\n"
                    << missing.err;
                // The first "--x v" (or "-x v") is parsed before the second is refused.
                const ProgramRun twice = Run(name + " " + option + " v " + option + " v");
                if (repeatable.count(option) == 0) {
                    EXPECT_NE(twice.err.find(option + " given twice"), std::string::npos)
                        << at << "\n"
                        << twice.err;
                } else {
                    EXPECT_TRUE(parsed(twice)) << at << "\n" << twice.err;
                }
                // Short options may also carry the value in the same word, as in -j2.
                if (!isLong) {
                    const ProgramRun joined = Run(name + " " + option + "v");
                    EXPECT_TRUE(parsed(joined)) << at << "v\n" << joined.err;
                }
            } else {
                // A short option gets here when its probe did not ask for a value. The test stops
                // then, as the checks below are meant for long flags.
                ASSERT_TRUE(isLong) << at;
                const ProgramRun twice = Run(name + " " + option + " " + option);
                EXPECT_NE(twice.err.find(option + " given twice"), std::string::npos) << at << "\n"
                                                                                      << twice.err;
            }
            ++checked;
        }
        // "--" ends the options: a dash-named file is an operand.
        const ProgramRun dashed = Run(name + " -- -absent.msd");
        // Only the message is checked, not the status, since the file does not exist and the
        // command may well fail for that reason.
        EXPECT_EQ(dashed.err.find("unknown option"), std::string::npos) << name << dashed.err;
    }
    // If the help layout changed so that the patterns matched nothing, the loops would run zero
    // times and pass. This lower bound makes that a failure.
    EXPECT_GT(checked, 80U);
}

}  // namespace
}  // namespace qv
