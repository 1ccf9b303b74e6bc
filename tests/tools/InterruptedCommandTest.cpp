// SPDX-License-Identifier: GPL-3.0-or-later
// A signal in the middle of a command that writes files leaves the folder as it was: no
// temporary, no image or report written so far, the file an export would have replaced
// untouched; the process still ends by the signal. The waits are bounded only so that a
// command that never gets there fails the test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempDir.h"

extern char** environ;

namespace qv {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Every file under folder (names relative to it) with its content, or its size when
// that is more than a message can show.
std::map<std::string, std::string> Contents(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string content = entry.is_regular_file() ? test::Slurp(entry.path().string()) : "/";
        if (content.size() > 64) {
            content = std::to_string(content.size()) + " bytes";
        }
        files[entry.path().lexically_relative(folder).string()] = content;
    }
    return files;
}

// Files and folders that are not hidden.
size_t CountEntries(const fs::path& folder) {
    size_t count = 0;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
        count += entry.path().filename().string().starts_with(".") ? 0 : 1;
    }
    return count;
}

// Whether the process has a file in folder open (a temporary file has no name there).
bool HoldsFileIn(pid_t pid, const fs::path& folder) {
    std::error_code error;
    const fs::path descriptors = "/proc/" + std::to_string(pid) + "/fd";
    for (const auto& entry : fs::directory_iterator(descriptors, error)) {
        std::error_code unread;
        if (fs::read_symlink(entry.path(), unread).string().starts_with(folder.string() + "/")) {
            return true;
        }
    }
    return false;
}

// msdtool with the arguments, its signals at their default action whatever the test
// runner had set, its output streams to log.
pid_t StartMsdtool(std::vector<std::string> arguments, const std::string& log) {
    arguments.insert(arguments.begin(), QV_MSDTOOL);
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&signals, number);
    }
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

class InterruptedCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        // 500 pictures at 640x480: far more than the moment between the first file and the
        // signal takes to write.
        const test::ProgramRun written =
            test::RunMsdtool(dir, {"write", "video", "--synthetic", "20", recording});
        ASSERT_EQ(written.status, 0) << written.err;
    }

    test::TempDir dir;
    const std::string recording = dir.File("rec.msd");
};

TEST_F(InterruptedCommand, LeavesOnlyWhatWasThereBefore) {
    struct Case {
        const char* name;
        int signal;
        std::vector<std::string> options;  // after the recording and the output
        bool images;                       // the output is the folder "stills"
        // True once the command is in the middle of its writing.
        std::function<bool(const fs::path& out, pid_t pid)> writing;
        std::string output = "clip.y4m";  // unless images
    };
    const auto temporary = [](const fs::path& out, pid_t pid) { return HoldsFileIn(pid, out); };
    // Beside notes.txt.
    const auto someImages = [](const fs::path& out, pid_t) { return CountEntries(out) > 5; };
    const Case cases[] = {
        {"export y4m, SIGTERM", SIGTERM, {"-j", "1"}, false, temporary},
        {"export y4m on two workers, SIGINT", SIGINT, {"-j", "2"}, false, temporary},
        {"export y4m with evidence, SIGHUP", SIGHUP, {"--sha256"}, false, temporary},
        {"export --images, SIGTERM", SIGTERM, {"--images", "-j", "2"}, true, someImages},
        {"export --images png with evidence, SIGINT",
         SIGINT,
         {"--images", "--format", "png", "--sha256", "-j", "1"},
         true,
         someImages},
        {"frames --images, SIGHUP", SIGHUP, {}, true, someImages},
        {"export mp4 with evidence, SIGTERM", SIGTERM, {"--sha256"}, false, temporary, "clip.mp4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir out;
        // What was there: an earlier export of the same name and files of the user's.
        std::ofstream(out / "clip.y4m") << "an earlier export";
        std::ofstream(out / "notes.txt") << "kept";
        fs::create_directory(out / "stills");
        std::ofstream(out / "stills" / "notes.txt") << "kept too";
        const fs::path stills = out / "stills";
        const std::map<std::string, std::string> before = Contents(out.Path());
        std::vector<std::string> arguments;
        if (std::string(c.name).starts_with("frames")) {
            arguments = {"frames", recording, "--images", "-o", stills.string()};
        } else {
            arguments = {"export", recording, c.images ? stills.string() : out.File(c.output)};
        }
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const pid_t pid = StartMsdtool(arguments, dir.File("log"));
        ASSERT_GT(pid, 0);
        int status = 0;
        bool ended = false;
        const Clock::time_point bound = Clock::now() + std::chrono::seconds(60);
        while (!c.writing(c.images ? stills : out.Path(), pid) && !ended && Clock::now() < bound) {
            ended = ::waitpid(pid, &status, WNOHANG) == pid;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_FALSE(ended) << "ended before it wrote: " << test::Slurp(dir.File("log"));
        ASSERT_EQ(::kill(pid, c.signal), 0);
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // A command that had finished its writing would have exited 0 with its files.
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), c.signal);
        EXPECT_EQ(Contents(out.Path()), before);
    }
}

// The shell's convention holds for the exit status a caller sees: 128 + the signal.
TEST_F(InterruptedCommand, TheShellSeesTheSignalsStatus) {
    test::TempDir out;
    const std::string script =
        "\"$0\" export \"$1\" \"$2\" -j 1 & pid=$!; "
        "until ls -l /proc/$pid/fd | grep -q \"$3/\"; do sleep 0.001; done; "
        "kill -TERM $pid; wait $pid";
    const test::ProgramRun run =
        test::RunProgram(dir, {"/bin/sh", "-c", script, QV_MSDTOOL, recording, out.File("clip.y4m"),
                               out.Path().string()});
    EXPECT_EQ(run.status, 143) << run.err;
    EXPECT_TRUE(fs::is_empty(out.Path()));
}

// The code prompt turns the terminal's echo off; Ctrl+C there gives it back. A terminal of
// Python's pty module, so that the test needs none.
TEST_F(InterruptedCommand, CtrlCAtTheCodePromptGivesTheEchoBack) {
    const std::string script = dir.File("prompt.py");
    std::ofstream(script)
        << "import os, pty, sys, signal, termios\n"
           "pid, fd = pty.fork()\n"
           "if pid == 0:\n"
           "    os.execv(sys.argv[1], sys.argv[1:])\n"
           "said = b''\n"
           "while b'security code: ' not in said:\n"
           "    said += os.read(fd, 100)\n"
           "print('prompt echo', termios.tcgetattr(fd)[3] & termios.ECHO != 0)\n"
           "os.kill(pid, signal.SIGINT)\n"
           "_, status = os.waitpid(pid, 0)\n"
           "print('signal', os.WTERMSIG(status) if os.WIFSIGNALED(status) else 0)\n"
           "print('echo', termios.tcgetattr(fd)[3] & termios.ECHO != 0)\n";
    const test::ProgramRun run = test::RunProgram(
        dir, {"timeout", "60", "python3", script, QV_MSDTOOL, "verify", recording, "--code", "-"});
    EXPECT_EQ(run.out, "prompt echo False\nsignal 2\necho True\n") << run.err;
}

}  // namespace
}  // namespace qv
