// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/desktop/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ProgramArguments.h"
#include "app/SelfRegistration.h"
#include "generated/Version.h"
#include "support/TempFolder.h"
#include "util/RunProgram.h"

namespace qv {
namespace {

using test::ReadTextFile;
using test::TempFolder;
using test::WriteTextFile;

class CommandLineTest : public testing::Test {
  protected:
    void SetUp() override {
        program = (folder / "bin/quenvista").string();
        for (const char* name : {"bin/near.msd", "bin/sub/deep.msd", "rec one.msd", "two.msd"}) {
            WriteTextFile(folder / name, "MSD");
        }
    }
    std::string At(const char* name) const { return (folder / name).string(); }

    TempFolder folder;
    std::string program;
};

TEST_F(CommandLineTest, WindowsStyleLines) {
    const std::string one = At("rec one.msd");
    const std::string two = At("two.msd");
    const std::string quotedProgram = "\"" + program + "\"";
    // An unquoted program path ends at its first space: those lines name one without.
    const std::string unquotedProgram = "/opt/quenvista/bin/quenvista";
    struct Case {
        std::string line;
        int32_t hasFileArgument;
        int32_t sizeMode;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        // No '/' after the program path: nothing to open. The program's own '/'s do not count.
        {quotedProgram, 0, 2, {}},
        {unquotedProgram, 0, 2, {}},
        // The association's form: a quoted argument that starts with '/'.
        {quotedProgram + " \"/" + one + "\"", 1, 2, {one}},
        {unquotedProgram + " \"/" + one + "\"", 1, 2, {one}},
        // Size switches behind the file argument; M wins over L; neither is part of a name.
        {quotedProgram + " /" + two + " /SIZE=M", 1, 1, {two}},
        {quotedProgram + " /" + two + " /SIZE=L", 1, 0, {two}},
        {quotedProgram + " /" + two + " /SIZE=M /SIZE=L", 1, 1, {two}},
        {quotedProgram + " /" + two + " /size=M", 1, 2, {}},
        // Several recordings, in order; a missing one is skipped.
        {quotedProgram + " /" + two + ";" + At("gone.msd") + ";\"" + one + "\"", 1, 2, {two, one}},
        // Nothing that exists: a file argument, but no recording.
        {quotedProgram + " /" + At("gone.msd") + " /SIZE=M", 1, 1, {}},
        // "./" names the program's folder, whatever the current folder.
        {quotedProgram + " /./near.msd", 1, 2, {At("bin/near.msd")}},
        {quotedProgram + " \"/./sub/deep.msd\"", 1, 2, {At("bin/sub/deep.msd")}},
        {quotedProgram + " /.//sub/deep.msd", 1, 2, {At("bin/sub/deep.msd")}},
        // A piece longer than a path can be is skipped.
        {quotedProgram + " /" + std::string(5000, 'x') + ";" + two, 1, 2, {two}},
    };
    for (const Case& c : cases) {
        const StartupRequest request = ParseCommandLine(c.line, program);
        EXPECT_EQ(request.hasFileArgument, c.hasFileArgument) << c.line.substr(0, 200);
        EXPECT_EQ(request.requestedSizeMode, c.sizeMode) << c.line.substr(0, 200);
        EXPECT_EQ(request.startupPaths, c.paths) << c.line.substr(0, 200);
    }
}

TEST_F(CommandLineTest, ProgramArgumentsGiveTheSameRequest) {
    using Action = ProgramArguments::Action;
    const std::string two = At("two.msd");
    struct Case {
        std::vector<std::string> arguments;
        Action action;
        int32_t hasFileArgument;
        int32_t sizeMode;
        std::vector<std::string> paths;
        std::vector<std::string> missing;
    };
    const Case cases[] = {
        {{}, Action::Run, 0, 2, {}, {}},
        {{"two.msd"}, Action::Run, 1, 2, {two}, {}},
        {{"--size=M", "two.msd"}, Action::Run, 1, 1, {two}, {}},
        {{"two.msd", "--size=L"}, Action::Run, 1, 0, {two}, {}},
        {{"--size=M", "--size=L", "two.msd"}, Action::Run, 1, 1, {two}, {}},
        {{"./bin/../two.msd", "gone.msd", two}, Action::Run, 1, 2, {two, two}, {"gone.msd"}},
        {{"--", "--size=M"}, Action::Run, 1, 2, {}, {"--size=M"}},
        {{"--help"}, Action::Help, 0, 2, {}, {}},
        {{"--version"}, Action::Version, 0, 2, {}, {}},
        {{"-h"}, Action::Help, 0, 2, {}, {}},
        {{"--size", "M", "two.msd"}, Action::Run, 1, 1, {two}, {}},
        {{"two.msd", "--size", "L"}, Action::Run, 1, 0, {two}, {}},
        {{"--size=X"}, Action::UsageError, 0, 2, {}, {}},
        {{"--size"}, Action::UsageError, 0, 2, {}, {}},
        {{"-x", "two.msd"}, Action::UsageError, 0, 2, {}, {}},
        {{"--siz=M", "two.msd"}, Action::UsageError, 0, 2, {}, {}},
        // Registration switches count only as the last argument, in any case and form.
        {{"--regserver"}, Action::Register, 0, 2, {}, {}},
        {{"two.msd", "-RegServer"}, Action::Register, 0, 2, {}, {}},
        {{"/regserver"}, Action::Register, 0, 2, {}, {}},
        {{"--UnregServer"}, Action::Unregister, 0, 2, {}, {}},
        {{"--regserver", "two.msd"}, Action::Run, 1, 2, {two}, {}},
        {{"-RegServer", "two.msd"}, Action::Run, 1, 2, {two}, {}},
        // A compare takes two to five recordings, every one of them there.
        {{"--compare", "two.msd", two}, Action::Compare, 1, 2, {two, two}, {}},
        {{"two.msd", "--compare", two, two, two}, Action::Compare, 1, 2, {two, two, two, two}, {}},
        {{"--compare", "two.msd"}, Action::UsageError, 0, 2, {}, {}},
        {{"--compare", "two.msd", two, two, two, two},
         Action::Compare,
         1,
         2,
         {two, two, two, two, two},
         {}},
        {{"--compare", "two.msd", two, two, two, two, two}, Action::UsageError, 0, 2, {}, {}},
        {{"--compare", "two.msd", "gone.msd"}, Action::UsageError, 0, 2, {}, {}},
    };
    for (const Case& c : cases) {
        const std::string shown = testing::PrintToString(c.arguments);
        const ProgramArguments parsed = ParseProgramArguments(c.arguments, folder.Path());
        EXPECT_EQ(parsed.action, c.action) << shown;
        EXPECT_EQ(parsed.request.hasFileArgument, c.hasFileArgument) << shown;
        EXPECT_EQ(parsed.request.requestedSizeMode, c.sizeMode) << shown;
        EXPECT_EQ(parsed.request.startupPaths, c.paths) << shown;
        EXPECT_EQ(parsed.missingFiles, c.missing) << shown;
    }
    // A usage error says what was wrong.
    const std::pair<std::vector<std::string>, std::string> errors[] = {
        {{"--size=X"}, "bad value for --size: 'X' (L or M)"},
        {{"two.msd", "--size", "S"}, "bad value for --size: 'S' (L or M)"},
        {{"--size"}, "--size needs a size (L or M)"},
        {{"--lang"}, "--lang needs a language (en or ja)"},
        {{"-x", "two.msd"}, "unknown option -x"},
        {{"two.msd", "--bogus"}, "unknown option --bogus"},
    };
    for (const auto& [arguments, error] : errors) {
        EXPECT_EQ(ParseProgramArguments(arguments, folder.Path()).error, error)
            << testing::PrintToString(arguments);
    }
    // Both command lines ask the same of the dialog.
    const StartupRequest posix =
        ParseProgramArguments({"--size=M", "two.msd"}, folder.Path()).request;
    const StartupRequest windows =
        ParseCommandLine("\"" + program + "\" \"/" + two + "\" /SIZE=M", program);
    EXPECT_EQ(posix.hasFileArgument, windows.hasFileArgument);
    EXPECT_EQ(posix.requestedSizeMode, windows.requestedSizeMode);
    EXPECT_EQ(posix.startupPaths, windows.startupPaths);
}

TEST_F(CommandLineTest, RegistrationWritesAndRemovesTheApplicationEntry) {
    const SelfRegistration registration(folder / "data",
                                        Installation("/opt/quenvista/bin/quenvista", {}));
    ASSERT_EQ(registration.Register(), 1);
    const std::string entry = ReadTextFile(registration.EntryPath());
    EXPECT_EQ(registration.EntryPath(), folder / "data/applications/quenvista.desktop");
    const std::string appId = std::string("\nX-Quenvista-AppID=") + SelfRegistration::kAppId + "\n";
    for (const std::string& line :
         std::vector<std::string>{"[Desktop Entry]\n", "\nType=Application\n", "\nName=Quenvista\n",
                                  "\nExec=\"/opt/quenvista/bin/quenvista\" %F\n",
                                  "\nIcon=/opt/quenvista/bin/quenvista.png\n", appId}) {
        EXPECT_NE(entry.find(line), std::string::npos) << line << " in\n" << entry;
    }
    EXPECT_EQ(registration.Unregister(), 1);
    EXPECT_FALSE(std::filesystem::exists(registration.EntryPath()));
    EXPECT_EQ(registration.Unregister(), 1);

    // A data folder that cannot be written fails the registration.
    WriteTextFile(folder / "file", "");
    EXPECT_EQ(SelfRegistration(folder / "file", Installation("/usr/bin/quenvista", {})).Register(),
              0);
}

// --regserver from a path that no desktop entry can hold ends with status 1 and the
// reason and writes nothing; a path that one can hold gives an entry that
// desktop-file-validate accepts.
TEST_F(CommandLineTest, RegistrationRefusesPathsThatEntriesCannotHold) {
    const std::string refused = "quenvista: --regserver refused: the program's path ";
    const struct {
        const char* folder;
        int status;
        std::string output;
    } cases[] = {
        {"caf\xc3\xa9 \xe6\x98\xa0\xe5\x83\x8f", 0, ""},
        {"caf\xe9", 1, refused + "is not valid UTF-8\n"},
        {"100%", 1, refused + "holds '%', which no desktop can start\n"},
    };
    const std::filesystem::path entry = folder / "data/applications/quenvista.desktop";
    const std::vector<std::string> environment = {"XDG_DATA_HOME=" + At("data"),
                                                  "XDG_DATA_DIRS=" + At("none")};
    for (const auto& c : cases) {
        const std::filesystem::path copy = folder / c.folder / "quenvista";
        std::filesystem::create_directories(copy.parent_path());
        std::error_code error;
        std::filesystem::create_hard_link(QV_QUENVISTA, copy, error);
        if (error) {
            std::filesystem::copy_file(QV_QUENVISTA, copy);
        }
        // The shell only joins the reason on stderr to the output.
        const ProgramResult result = RunProgram(
            {"/bin/sh", "-c", "exec \"$0\" --regserver 2>&1", copy.string()}, &environment);
        EXPECT_EQ(result.status, c.status) << c.folder;
        EXPECT_EQ(result.output, c.output) << c.folder;
        if (c.status == 0) {
            const ProgramResult check = RunProgram({"desktop-file-validate", entry.string()});
            EXPECT_EQ(check.status, 0) << check.output;
            EXPECT_EQ(check.output, "");
        } else {
            EXPECT_FALSE(std::filesystem::exists(entry)) << c.folder;
        }
        std::filesystem::remove(entry);
    }
}

// The switches end the process with their status and never open a window (there is no
// display here to open one on).
TEST_F(CommandLineTest, ProgramEndsWithTheStatusOfItsSwitches) {
    const std::vector<std::string> environment = {"XDG_DATA_HOME=" + At("xdg"),
                                                  "QT_QPA_PLATFORM=xcb", "DISPLAY="};
    const auto run = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), QV_QUENVISTA);
        return RunProgram(arguments, &environment);
    };
    EXPECT_EQ(run({"--regserver"}).status, 0);
    EXPECT_TRUE(std::filesystem::exists(folder / "xdg/applications/quenvista.desktop"));
    EXPECT_EQ(run({"/UNREGSERVER"}).status, 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "xdg/applications/quenvista.desktop"));
    EXPECT_EQ(run({"--help"}).status, 0);
    EXPECT_NE(run({"--help"}).output.find("--size=L|--size=M"), std::string::npos);
    // Both programs carry the project's version.
    EXPECT_EQ(run({"--version"}).output, std::string("quenvista ") + kVersion + "\n");
    EXPECT_EQ(RunProgram({QV_MSDTOOL, "--version"}).output,
              std::string("msdtool ") + kVersion + "\n");
    EXPECT_EQ(run({"--bogus"}).status, 2);
}

}  // namespace
}  // namespace qv
