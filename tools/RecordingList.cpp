// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/RecordingList.h"

#include <cerrno>
#include <climits>
#include <cstring>

namespace qv::tool {

namespace {

// The longest path the system takes, without its terminating NUL.
constexpr size_t kLongestLine = PATH_MAX - 1;

}  // namespace

RecordingList::~RecordingList() {
    // Standard input is not owned and stays open; only a file that Take opened is closed.
    if (list != nullptr && ownList) {
        std::fclose(list);
    }
}

bool RecordingList::Take(const Command& command, Arguments& arguments, int& exitStatus) {
    const bool fromList = arguments.TakeOption("--from-list", listName);
    // The least number of operands is 0 with a list and 1 without, so a list may stand alone or
    // follow operands.
    if (!TakeOperandListOrFail(command, arguments, fromList ? 0 : 1, operands, exitStatus)) {
        return false;
    }
    if (!fromList) {
        return true;
    }
    if (listName == "-") {
        list = stdin;
    } else {
        list = std::fopen(listName.c_str(), "rb");
        // Set even when fopen fails, which does no harm as the destructor tests list for null
        // first.
        ownList = true;
    }
    if (list == nullptr) {
        exitStatus = Fail(command, listName + ": the list cannot be read: " + std::strerror(errno));
        return false;
    }
    return true;
}

bool RecordingList::Next(std::string& path) {
    if (nextOperand < operands.size()) {
        path = operands[nextOperand++];
        return true;
    }
    // NextLine returns true for an empty line as well, so blank lines are passed over here and do
    // not end the list.
    while (NextLine(path)) {
        if (!path.empty()) {
            return true;
        }
    }
    return false;
}

bool RecordingList::NextLine(std::string& line) {
    // A problem is final: later calls return false without reading on, so the first problem is the
    // one kept.
    if (list == nullptr || !problem.empty()) {
        return false;
    }
    line.clear();
    // Counted before reading, so lines number from 1 and blank ones count too, as in an editor.
    ++lineNumber;
    const std::string where = listName + ": line " + std::to_string(lineNumber);
    const auto tooLong = [&] {
        problem =
            where + " is longer than a path can be (" + std::to_string(kLongestLine) + " bytes)";
        return false;
    };
    bool nul = false;
    int c = 0;
    while ((c = std::getc(list)) != EOF && c != '\n') {
        // With a PATH_MAX of 4096, line may hold 4096 bytes and the next one stops the reading, so
        // input without any LF cannot fill memory.
        if (line.size() == kLongestLine + 1) {  // room for a CR before the LF
            return tooLong();
        }
        nul = nul || c == '\0';
        line.push_back(static_cast<char>(c));
    }
    // getc returns EOF for a read error as well as for the end, so the two are told apart here.
    if (std::ferror(list)) {
        problem = listName + ": the list cannot be read: " + std::strerror(errno);
        return false;
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    // Tested after the CR is gone: 4095 bytes and a CR pass, 4096 bytes without one do not.
    if (line.size() > kLongestLine) {
        return tooLong();
    }
    if (nul) {
        problem = where + " holds a NUL byte, which no path can";
        return false;
    }
    // A last line without an LF still counts; EOF with nothing before it is the end.
    return c != EOF || !line.empty();
}

}  // namespace qv::tool
