// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/Command.h"

namespace qv::tool {

// The recordings of a command that takes many: its operands, then with "--from-list FILE"
// the paths in FILE, one a line ("-" reads standard input). The list is read as the
// command goes, so a list of any size takes no more memory than one line, and the first
// recording is checked while a pipe still brings the rest. A line ends at LF; a CR before
// it is dropped (a list written on Windows); empty lines are skipped. A line longer than
// a path can be (PATH_MAX) or holding a NUL byte ends the list with a problem naming it.
class RecordingList {
  public:
    RecordingList() = default;
    RecordingList(const RecordingList&) = delete;
    RecordingList& operator=(const RecordingList&) = delete;
    ~RecordingList();

    // Takes the operands, so it comes after every other option. False after a usage error
    // (no recording at all) or a list that cannot be opened (both reported).
    bool Take(const Command& command, Arguments& arguments, int& exitStatus);
    // The next path; false at the end, or at a line that cannot be read (Problem()).
    bool Next(std::string& path);
    // Why the list ended before its end: "LIST: line N: ..."; empty when it did not.
    const std::string& Problem() const { return problem; }

  private:
    bool NextLine(std::string& line);

    std::vector<std::string> operands;
    size_t nextOperand = 0;
    std::string listName;
    std::FILE* list = nullptr;
    bool ownList = false;
    uint64_t lineNumber = 0;
    std::string problem;
};

}  // namespace qv::tool
