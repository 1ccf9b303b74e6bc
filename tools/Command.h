// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv::tool {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// The words after a command's name: flags and options are taken out by name, whatever is
// left must be the operands.
class Arguments {
  public:
    explicit Arguments(std::vector<std::string> words) : words(std::move(words)) {}

    // Takes "--name"; true when it was given.
    bool TakeFlag(std::string_view name);
    // Takes "--name VALUE" or "--name=VALUE". False when absent; an option without its
    // value is noted and reported by TakeOperands.
    bool TakeOption(std::string_view name, std::string& value);
    // The remaining words as exactly `count` operands; false with a reason on an unknown
    // option, a missing option value or a wrong number of operands.
    bool TakeOperands(size_t count, std::vector<std::string>& operands, std::string& reason);
    // The same for at least `least` operands, as many as there are.
    bool TakeOperandList(size_t least, std::vector<std::string>& operands, std::string& reason);
    // The words not taken yet.
    const std::vector<std::string>& Words() const { return words; }

  private:
    std::vector<std::string> words;
    std::string missingValue;
};

struct Command {
    const char* name;
    // Operands and options after the name, e.g. "REC [--json] [--packets]".
    const char* usage;
    const char* summary;
    // Printed after the usage line by --help.
    const char* details;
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

}  // namespace qv::tool
