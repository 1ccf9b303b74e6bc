// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "support/TempDir.h"

namespace qv::test {

struct ProgramRun {
    int status = -1;  // exit status; -1 when the program did not start or was killed
    std::string out;
    std::string err;
};
using MsdtoolResult = ProgramRun;

// Where a program's standard input comes from (/dev/null unless named) and where its
// standard output goes when not to the result (out then stays empty).
struct Streams {
    std::string input;
    std::string output;

    static Streams Input(const std::string& path) { return {path, ""}; }
    static Streams Output(const std::string& path) { return {"", path}; }
};

// Runs a program (a path, or a name looked up on PATH) with arguments[1...], without a
// shell, so no path needs quoting. Its standard output and error go to files in dir and
// come back in the result.
ProgramRun RunProgram(const TempDir& dir, const std::vector<std::string>& arguments,
                      const Streams& streams = {});

// Runs the msdtool of this build with the arguments.
ProgramRun RunMsdtool(const TempDir& dir, std::vector<std::string> arguments,
                      const Streams& streams = {});

// The words of a text split at spaces, for arguments that hold no path: "--start 200".
std::vector<std::string> Words(const std::string& text);

// The arguments followed by the words of options (which hold no path).
std::vector<std::string> With(std::vector<std::string> arguments, const std::string& options);

// The lines of an output, without their newlines.
std::vector<std::string> Lines(const std::string& text);

// text in single quotes for a shell, for the few programs that take a command line.
std::string ShellQuoted(const std::string& text);

// The whole content of a file; empty when it cannot be read.
std::string Slurp(const std::string& path);

}  // namespace qv::test
