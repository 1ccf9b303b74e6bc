// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ProgramArguments.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "util/File.h"

namespace qv {
namespace {

std::string Lowercase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// "--regserver", "-RegServer", "/REGSERVER", ...: the word after one switch prefix.
std::string SwitchWord(std::string_view argument) {
    if (argument.rfind("--", 0) == 0) {
        argument.remove_prefix(2);
    } else if (!argument.empty() && (argument.front() == '-' || argument.front() == '/')) {
        argument.remove_prefix(1);
    } else {
        return {};
    }
    return Lowercase(argument);
}

bool IsRegistrationSwitch(std::string_view argument) {
    const std::string word = SwitchWord(argument);
    return word == "regserver" || word == "unregserver";
}

// The value of --lang=X or of --lang X (the next argument, taken: `index` moves past it).
bool TakeLanguage(const std::vector<std::string>& arguments, size_t& index,
                  std::optional<WindowLanguage>& language, std::string& error) {
    const std::string& argument = arguments[index];
    std::string value;
    if (argument.rfind("--lang=", 0) == 0) {
        value = argument.substr(7);
    } else if (index + 1 < arguments.size()) {
        value = arguments[++index];
    } else {
        error = "--lang needs a language (en or ja)";
        return false;
    }
    WindowLanguage chosen;
    if (!ParseLanguageName(value, chosen)) {
        error = "unknown language '" + value + "' for --lang (en or ja)";
        return false;
    }
    language = chosen;
    return true;
}

ProgramArguments UsageError(std::string error) {
    ProgramArguments parsed;
    parsed.action = ProgramArguments::Action::UsageError;
    parsed.error = std::move(error);
    return parsed;
}

// A compare needs every recording it names, and two to five of them (which of them have
// pictures, the window sees).
ProgramArguments CompareRequest(ProgramArguments parsed) {
    if (!parsed.missingFiles.empty()) {
        return UsageError("--compare: no such file " + parsed.missingFiles.front());
    }
    const size_t count = parsed.request.startupPaths.size();
    if (count < kFewestCompared || count > kMostCompared) {
        return UsageError("--compare takes 2 to 5 recordings");
    }
    parsed.action = ProgramArguments::Action::Compare;
    return parsed;
}

}  // namespace

ProgramArguments ParseProgramArguments(const std::vector<std::string>& arguments,
                                       const std::filesystem::path& currentFolder) {
    ProgramArguments parsed;
    // A registration switch counts only as the last thing on the line.
    if (!arguments.empty() && IsRegistrationSwitch(arguments.back())) {
        parsed.action = SwitchWord(arguments.back()) == "unregserver"
                            ? ProgramArguments::Action::Unregister
                            : ProgramArguments::Action::Register;
        return parsed;
    }
    bool optionsEnded = false;
    bool compare = false;
    for (size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        const bool isOption = !optionsEnded && argument.size() > 1 && argument.front() == '-';
        if (isOption && argument == "--") {
            optionsEnded = true;
        } else if (isOption && argument == "--help") {
            parsed.action = ProgramArguments::Action::Help;
            return parsed;
        } else if (isOption && argument == "--version") {
            parsed.action = ProgramArguments::Action::Version;
            return parsed;
        } else if (isOption && argument == "--size=L") {
            // M wins when both are given, as on the Windows command line.
            if (parsed.request.requestedSizeMode != 1) {
                parsed.request.requestedSizeMode = 0;
            }
        } else if (isOption && argument == "--size=M") {
            parsed.request.requestedSizeMode = 1;
        } else if (isOption && (argument == "--lang" || argument.rfind("--lang=", 0) == 0)) {
            std::string error;
            if (!TakeLanguage(arguments, index, parsed.language, error)) {
                return UsageError(error);
            }
        } else if (isOption && argument == "--compare") {
            compare = true;
        } else if (isOption && IsRegistrationSwitch(argument)) {
            continue;
        } else if (isOption) {
            return UsageError("unknown option " + argument);
        } else {
            parsed.request.hasFileArgument = 1;
            const std::filesystem::path path =
                (currentFolder / std::filesystem::path(argument)).lexically_normal();
            if (FileExists(path.string())) {
                parsed.request.startupPaths.push_back(path.string());
            } else {
                parsed.missingFiles.push_back(argument);
            }
        }
    }
    return compare ? CompareRequest(std::move(parsed)) : parsed;
}

}  // namespace qv
