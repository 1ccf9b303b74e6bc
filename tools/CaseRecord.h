// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "jobs/CaseLog.h"
#include "tools/Command.h"

namespace qv::tool {

// What "--case DIR" makes of a command: one line in the case's log with the files the
// command read (hashed before it runs), its arguments (a security code only as "applied"),
// the files it wrote and its result.
class CaseRecord {
  public:
    // Takes "--case DIR"; false after a usage error or a folder that holds no case (then
    // reported with the exit status).
    bool Take(const Command& command, Arguments& arguments, int& exitStatus);
    bool Active() const { return !folder.empty(); }
    // Before the command runs: its parameters and inputs from the words it was given.
    void Before(const Command& command, const std::vector<std::string>& words);
    // After it ran: appends the line; false when the log cannot be written (reported).
    bool After(const Command& command, int status, const std::vector<std::string>& written);

  private:
    std::string folder;
    CaseAction action;
};

// The arguments as the log keeps them: the value of --code and --code-file replaced by
// "(code applied)". Sets codeApplied when one was there.
std::vector<std::string> LoggedArguments(const std::vector<std::string>& words, bool& codeApplied);

}  // namespace qv::tool
