// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/Arguments.h"

namespace qv::tool {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

struct Command {
    const char* name;
    // Operands and options after the name, e.g. "REC [--json] [--packets]".
    const char* usage;
    const char* summary;
    // Printed after the usage line by --help.
    const char* details;
    // What Arguments::Parse takes ("json j|jobs= clock-offset=*"); -h/--help and --case
    // are added for every command.
    const char* options;
    int (*run)(const Command& command, Arguments& arguments);
    // --help then also says how to give the security code safely.
    bool takesCode = false;
};

// "msdtool NAME: reason" on stderr; returns kExitFailure.
int Fail(const Command& command, std::string_view reason);
// The reason and the usage line on stderr; returns kExitUsage.
int UsageError(const Command& command, std::string_view reason);
// Takes the operands, or prints the usage error; true when the command can go on.
bool TakeOperandsOrFail(const Command& command, Arguments& arguments, size_t count,
                        std::vector<std::string>& operands, int& exitStatus);
bool TakeOperandListOrFail(const Command& command, Arguments& arguments, size_t least,
                           std::vector<std::string>& operands, int& exitStatus);

extern const Command kFramesCommand;
extern const Command kInfoCommand;
extern const Command kVerifyCommand;
extern const Command kWriteCommand;
extern const Command kAudioCommand;
extern const Command kExportCommand;
extern const Command kReportCommand;
extern const Command kActivityCommand;
extern const Command kCaseCommand;
extern const Command kTimingCommand;
extern const Command kSelftestCommand;
extern const Command kThumbnailCommand;

}  // namespace qv::tool
