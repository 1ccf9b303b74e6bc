// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/RunProgram.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <fstream>
#include <sstream>

// Runs a program directly, redirects its streams to files and returns its exit status with what it
// printed; small text helpers build argument lists and split output. Captures use fixed names in
// the caller's directory, so a later run there overwrites them and two runs at once need separate
// directories.
extern char** environ;

namespace qv::test {

ProgramRun RunProgram(const TempDir& dir, const std::vector<std::string>& arguments,
                      const Streams& streams) {
    ProgramRun result;
    if (arguments.empty()) {
        return result;
    }
    const std::string outPath = streams.output.empty() ? dir.File("stdout") : streams.output;
    const std::string errPath = dir.File("stderr");
    // Reading /dev/null gives end of file at once, so a program that reads its input does not hang
    // waiting for a terminal.
    const std::string input = streams.input.empty() ? "/dev/null" : streams.input;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        // The pointers borrow from arguments, which must stay unchanged until the program has been
        // spawned.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    // Returns the error number itself instead of setting errno.
    const int spawned = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return result;
    }
    int status = 0;
    // A signal can interrupt the wait; without the retry the child's status would be lost and read
    // as 0.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = streams.output.empty() ? Slurp(outPath) : "";
    result.err = Slurp(errPath);
    return result;
}

ProgramRun RunMsdtool(const TempDir& dir, std::vector<std::string> arguments,
                      const Streams& streams) {
    arguments.insert(arguments.begin(), QV_MSDTOOL);
    return RunProgram(dir, arguments, streams);
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream stream(text);
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    return words;
}

std::vector<std::string> With(std::vector<std::string> arguments, const std::string& options) {
    for (const std::string& word : Words(options)) {
        arguments.push_back(word);
    }
    return arguments;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final newline adds no empty line, but a blank line in the middle is kept.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        // A single quote cannot be escaped inside single quotes, so it closes the quoting, adds an
        // escaped quote and reopens: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace qv::test
