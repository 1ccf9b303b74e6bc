// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/RunProgram.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace qv {

namespace {

// The pointers lead into the strings themselves, so the vector must stay alive and unchanged while
// they are used.
std::vector<char*> NullTerminated(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

void ReadAll(int fd, std::string& output) {
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return;
        }
        output.append(buffer, static_cast<size_t>(count));
    }
}

}  // namespace

ProgramResult RunProgram(const std::vector<std::string>& arguments,
                         const std::vector<std::string>* environment) {
    ProgramResult result;
    if (arguments.empty()) {
        return result;
    }
    int pipeEnds[2];
    // With O_CLOEXEC the child loses both original pipe ends when the program starts; the copy
    // made on descriptor 1 does not carry the flag and stays open.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> argumentCopy = arguments;
    std::vector<std::string> environmentCopy =
        environment != nullptr ? *environment : std::vector<std::string>();
    std::vector<char*> argv = NullTerminated(argumentCopy);
    std::vector<char*> envp = NullTerminated(environmentCopy);
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(),
                                       environment != nullptr ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned == 0) {
        // The parent's write end is closed by now, otherwise this read would never see the end.
        // Reading comes before waiting because a child that fills the pipe blocks until someone
        // empties it.
        ReadAll(pipeEnds[0], result.output);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ::close(pipeEnds[0]);
    return result;
}

}  // namespace qv
