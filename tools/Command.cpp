// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/Command.h"

#include <algorithm>
#include <cstdio>

#include "util/TextEscape.h"

namespace qv::tool {

bool Arguments::TakeFlag(std::string_view name) {
    const auto found = std::find(words.begin(), words.end(), name);
    if (found == words.end()) {
        return false;
    }
    words.erase(found);
    return true;
}

bool Arguments::TakeOption(std::string_view name, std::string& value) {
    for (auto word = words.begin(); word != words.end(); ++word) {
        if (*word == name) {
            if (word + 1 == words.end()) {
                missingValue = std::string(name);
                words.erase(word);
                return false;
            }
            value = *(word + 1);
            words.erase(word, word + 2);
            return true;
        }
        if (word->size() > name.size() && word->starts_with(name) && (*word)[name.size()] == '=') {
            value = word->substr(name.size() + 1);
            words.erase(word);
            return true;
        }
    }
    return false;
}

bool Arguments::TakeOperands(size_t count, std::vector<std::string>& operands,
                             std::string& reason) {
    if (!TakeOperandList(count, operands, reason)) {
        return false;
    }
    if (operands.size() > count) {
        reason = "too many operands";
        return false;
    }
    return true;
}

bool Arguments::TakeOperandList(size_t least, std::vector<std::string>& operands,
                                std::string& reason) {
    if (!missingValue.empty()) {
        reason = "option " + missingValue + " needs a value";
        return false;
    }
    for (const std::string& word : words) {
        if (word.size() > 1 && word[0] == '-') {
            reason = "unknown option " + word;
            return false;
        }
    }
    if (words.size() < least) {
        reason = "missing operand";
        return false;
    }
    operands = words;
    return true;
}

// A reason may hold a file name, and so anything.
int Fail(const Command& command, std::string_view reason) {
    std::fprintf(stderr, "msdtool %s: %s\n", command.name, EscapedForText(reason).c_str());
    return kExitFailure;
}

int UsageError(const Command& command, std::string_view reason) {
    std::fprintf(stderr, "msdtool %s: %s\nusage: msdtool %s %s\n", command.name,
                 EscapedForText(reason).c_str(), command.name, command.usage);
    return kExitUsage;
}

bool TakeOperandsOrFail(const Command& command, Arguments& arguments, size_t count,
                        std::vector<std::string>& operands, int& exitStatus) {
    std::string reason;
    if (!arguments.TakeOperands(count, operands, reason)) {
        exitStatus = UsageError(command, reason);
        return false;
    }
    return true;
}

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
