// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace qv {

struct ProgramResult {
    int status = -1;  // exit status; -1 when the program could not be started or was killed
    std::string output;
};

// Runs a program looked up on PATH with the given arguments (arguments[0] is its name),
// without a shell, and waits for it. Its standard output is collected, its standard error
// discarded. `environment` replaces the environment when given, else it is inherited.
ProgramResult RunProgram(const std::vector<std::string>& arguments,
                         const std::vector<std::string>* environment = nullptr);

}  // namespace qv
