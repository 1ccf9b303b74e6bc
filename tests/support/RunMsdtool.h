#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace qv::test {

struct MsdtoolResult {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of an output, without their newlines.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Runs msdtool with the arguments (a shell word list), its output captured in dir, or
// written to stdoutPath when one is given (then out stays empty); standard input is
// stdinPath when one is given.
inline MsdtoolResult RunMsdtool(const TempDir& dir, const std::string& arguments,
                                const std::string& stdoutPath = "",
                                const std::string& stdinPath = "") {
    const std::string outPath = stdoutPath.empty() ? dir.File("stdout") : stdoutPath;
    const std::string errPath = dir.File("stderr");
    const std::string line = std::string(QV_MSDTOOL) + " " + arguments + " >" + outPath + " 2>" +
                             errPath + (stdinPath.empty() ? "" : " <" + stdinPath);
    const int raw = std::system(line.c_str());
    MsdtoolResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = stdoutPath.empty() ? Slurp(outPath) : "";
    result.err = Slurp(errPath);
    return result;
}

}  // namespace qv::test
