// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM, SIGINT and SIGHUP end the player while it plays sound through SDL (its dummy
// driver, so no sound server is needed), through the window's own teardown: the program
// returns from main with 128 + the signal's number instead of being killed by it. The
// waits are bounded only so that a program that never ends fails the test.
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
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempDir.h"

extern char** environ;

namespace qv {
namespace {

using Clock = std::chrono::steady_clock;

// The environment of this process without QUENVISTA_AUDIO (so the player takes SDL), with
// SDL's dummy driver, the offscreen platform and the user's folders in `home`.
std::vector<std::string> PlayerEnvironment(const test::TempDir& home) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (name != "QUENVISTA_AUDIO" && name != "SDL_AUDIODRIVER" && name != "QT_QPA_PLATFORM" &&
            name.rfind("XDG_", 0) != 0) {
            environment.push_back(text);
        }
    }
    for (const char* folder :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        std::filesystem::create_directories(home / folder);
        std::filesystem::permissions(home / folder, std::filesystem::perms::owner_all);
        environment.push_back(std::string(folder) + "=" + home.File(folder));
    }
    environment.push_back("SDL_AUDIODRIVER=dummy");
    environment.push_back("QT_QPA_PLATFORM=offscreen");
    return environment;
}

// A player started on one recording, killed at the end of the test if it is still there.
class RunningPlayer {
  public:
    // Its standard output and error go to `log`.
    RunningPlayer(const std::vector<std::string>& arguments,
                  const std::vector<std::string>& environment, const std::string& log) {
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& entry : environment) {
            envp.push_back(const_cast<char*>(entry.c_str()));
        }
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
            pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    RunningPlayer(const RunningPlayer&) = delete;
    RunningPlayer& operator=(const RunningPlayer&) = delete;
    ~RunningPlayer() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
    }

    pid_t Pid() const { return pid; }

    // True once a thread of SDL's audio device runs in the player: the sound is playing.
    bool WaitUntilPlaying(std::chrono::seconds bound) const {
        if (pid <= 0) {
            return false;
        }
        const Clock::time_point end = Clock::now() + bound;
        for (; Clock::now() < end; std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
            std::error_code error;
            const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
            for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
                if (test::Slurp((task.path() / "comm").string()).rfind("SDLAudioP", 0) == 0) {
                    return true;
                }
            }
        }
        return false;
    }

    // The mask of one line ("SigCgt", "SigIgn") of the player's /proc status.
    uint64_t SignalMask(const std::string& line) const {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string text; std::getline(status, text);) {
            if (text.rfind(line + ":", 0) == 0) {
                return std::stoull(text.substr(line.size() + 1), nullptr, 16);
            }
        }
        return 0;
    }

    // The wait status once the player has ended; false if it is still running at the bound.
    bool WaitForEnd(std::chrono::seconds bound, int& status) {
        const Clock::time_point end = Clock::now() + bound;
        for (; Clock::now() < end; std::this_thread::sleep_for(std::chrono::milliseconds(10))) {
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return true;
            }
        }
        return false;
    }

  private:
    pid_t pid = -1;
};

uint64_t Bit(int signal) {
    return uint64_t{1} << (signal - 1);
}

class TerminationSignalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const test::ProgramRun written =
            test::RunMsdtool(dir, {"write", "audio", recording, "--tone", "440", "--ms", "60000"});
        ASSERT_EQ(written.status, 0) << written.err;
    }

    // Starts the player on the recording, through `prefix` (a shell line) when given.
    std::unique_ptr<RunningPlayer> Start(const std::string& prefix = "") const {
        std::vector<std::string> arguments = {QV_QUENVISTA, recording};
        if (!prefix.empty()) {
            arguments = {"/bin/sh", "-c", prefix + "; exec \"$0\" \"$1\"", QV_QUENVISTA, recording};
        }
        return std::make_unique<RunningPlayer>(arguments, PlayerEnvironment(home),
                                               dir.File("player.log"));
    }

    test::TempDir dir;
    test::TempDir home;
    const std::string recording = dir.File("tone.msd");
};

TEST_F(TerminationSignalTest, EachSignalEndsThePlayingWindowThroughItsTeardown) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const std::unique_ptr<RunningPlayer> player = Start();
        ASSERT_TRUE(player->WaitUntilPlaying(std::chrono::seconds(60)));
        EXPECT_EQ(player->SignalMask("SigCgt") & Bit(signal), Bit(signal));
        ASSERT_EQ(::kill(player->Pid(), signal), 0);
        int status = 0;
        ASSERT_TRUE(player->WaitForEnd(std::chrono::seconds(30), status));
        ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    }
}

// Started with SIGHUP ignored, as nohup starts it, the player leaves it ignored; the other
// signals still end it.
TEST_F(TerminationSignalTest, ASignalIgnoredAtTheStartStaysIgnored) {
    const std::unique_ptr<RunningPlayer> player = Start("trap '' HUP");
    ASSERT_TRUE(player->WaitUntilPlaying(std::chrono::seconds(60)));
    EXPECT_EQ(player->SignalMask("SigIgn") & Bit(SIGHUP), Bit(SIGHUP));
    EXPECT_EQ(player->SignalMask("SigCgt") & (Bit(SIGHUP) | Bit(SIGTERM)), Bit(SIGTERM));
    ASSERT_EQ(::kill(player->Pid(), SIGTERM), 0);
    int status = 0;
    ASSERT_TRUE(player->WaitForEnd(std::chrono::seconds(30), status));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
}

}  // namespace
}  // namespace qv
