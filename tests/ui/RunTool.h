/*
 * Starts a program with its standard output on a pipe, reads the pipe to its end and then collects
 * the exit status.
 */
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace qv::test {

// The status is also -1 when no pipe could be made or a signal ended the program; output read
// before that is kept.
struct ToolResult {
    int status = -1;  // exit status, -1 when the tool could not be started
    std::string output;
};

// Runs a program found on PATH with exactly the given environment (no shell) and collects
// its standard output.
inline ToolResult RunTool(std::vector<std::string> arguments,
                          std::vector<std::string> environment) {
    ToolResult result;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> argv;
    // The pointers refer to the strings of the by-value parameters, so those must not change
    // before the spawn.
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    pid_t child = 0;
    const int spawned =
        ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned == 0) {
        char buffer[4096];
        ssize_t count = 0;
        // The read ends only once no write end is open, hence the parent's close above. Waiting
        // first could hang on output larger than the pipe holds.
        while ((count = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
            result.output.append(buffer, static_cast<size_t>(count));
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ::close(pipeEnds[0]);
    return result;
}

}  // namespace qv::test
