#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "ui/CommandLine.h"

namespace qv {

// The program's GNU-style arguments, turned into what the dialog would have parsed from a
// Windows command line: quenvista [--size=L|--size=M] [FILE...], --help, --version, and
// --regserver or --unregserver (also -RegServer, /RegServer, any case) as the last argument.
struct ProgramArguments {
    enum class Action { Run, Help, Version, Register, Unregister, UsageError };

    Action action = Action::Run;
    StartupRequest request;
    // FILE operands that name nothing; they are skipped.
    std::vector<std::string> missingFiles;
    // What was wrong, for UsageError.
    std::string error;
};

ProgramArguments ParseProgramArguments(const std::vector<std::string>& arguments,
                                       const std::filesystem::path& currentFolder);

constexpr const char* kUsage =
    "usage: quenvista [--size=L|--size=M] [FILE...]\n"
    "       quenvista --regserver | --unregserver | --help | --version\n";

}  // namespace qv
