// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/Command.h"

#include <cstdio>

#include "util/TextEscape.h"

namespace qv::tool {

// A reason may hold a file name, and so anything.
int Fail(const Command& command, std::string_view reason) {
    // Only the reason is escaped; the name is a constant from the command's own table entry.
    std::fprintf(stderr, "msdtool %s: %s\n", command.name, EscapedForText(reason).c_str());
    return kExitFailure;
}

int UsageError(const Command& command, std::string_view reason) {
    std::fprintf(stderr, "msdtool %s: %s\nusage: msdtool %s %s\n", command.name,
                 EscapedForText(reason).c_str(), command.name, command.usage);
    return kExitUsage;
}

// exitStatus is written only on failure, after the usage error has been printed. A caller can
// therefore chain such calls with || and return the status as it stands.
bool TakeOperandsOrFail(const Command& command, Arguments& arguments, size_t count,
                        std::vector<std::string>& operands, int& exitStatus) {
    std::string reason;
    if (!arguments.TakeOperands(count, operands, reason)) {
        exitStatus = UsageError(command, reason);
        return false;
    }
    return true;
}

// Works as TakeOperandsOrFail does, but hands on a least number of operands where that one hands
// on a count.
bool TakeOperandListOrFail(const Command& command, Arguments& arguments, size_t least,
                           std::vector<std::string>& operands, int& exitStatus) {
    std::string reason;
    if (!arguments.TakeOperandList(least, operands, reason)) {
        exitStatus = UsageError(command, reason);
        return false;
    }
    return true;
}

}  // namespace qv::tool
