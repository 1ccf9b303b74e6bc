// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ui/desktop/CommandLine.h"
#include "ui/desktop/Language.h"

namespace qv {

// The program's GNU-style arguments (QCommandLineParser: --size=M or --size M, options
// before or after the FILEs, "--" ending them), turned into what the dialog would have
// parsed from a Windows command line: quenvista [--size=L|--size=M] [FILE...], -h/--help,
// --version,
// --compare FILE FILE [FILE...] (the compare window instead of the player), and
// --regserver or --unregserver (also -RegServer, /RegServer, any case) as the last argument.
struct ProgramArguments {
    enum class Action { Run, Compare, Help, Version, Register, Unregister, UsageError };

    Action action = Action::Run;
    StartupRequest request;
    // --lang: the window's language whatever the environment asks for.
    std::optional<WindowLanguage> language;
    // FILE operands that name nothing; they are skipped.
    std::vector<std::string> missingFiles;
    // What was wrong, for UsageError.
    std::string error;
};

constexpr size_t kFewestCompared = 2;
// Four with pictures and one sound track.
constexpr size_t kMostCompared = 5;

ProgramArguments ParseProgramArguments(const std::vector<std::string>& arguments,
                                       const std::filesystem::path& currentFolder);

constexpr const char* kUsage =
    "usage: quenvista [--size=L|--size=M] [--lang=en|ja] [FILE...]\n"
    "       quenvista [--lang=en|ja] --compare FILE FILE [FILE [FILE [FILE]]]\n"
    "       quenvista --regserver | --unregserver | -h | --help | --version\n";

// Printed after the usage by --help: every switch (the manual page is made from it).
constexpr const char* kHelpDetails =
    "Play MSD recordings: the player window, with every FILE that exists added to its\n"
    "playback history and the first one playing from the beginning.\n"
    "\n"
    "  --size=L       play the FILEs in the large window (640x480 picture)\n"
    "  --size=M       play the FILEs in the medium window (320x240 picture); wins over\n"
    "                 --size=L\n"
    "  --lang=en|ja   the window's texts in English or Japanese (also --lang en);\n"
    "                 without it English when the locale asks for English (the first\n"
    "                 of LANGUAGE, LC_ALL, LC_MESSAGES and LANG that is set; LANGUAGE is\n"
    "                 a colon list of preferences), else Japanese\n"
    "  --compare      show the FILEs side by side in the compare window, each at the\n"
    "                 instant it was captured, under one transport: one to four with\n"
    "                 pictures and at most one sound recording, heard as their sound\n"
    "                 track while they play at 1x\n"
    "  --regserver    write the application entry applications/quenvista.desktop in the\n"
    "                 user's data folder ($XDG_DATA_HOME, else ~/.local/share) for this\n"
    "                 program; refused for a program path that is not UTF-8 or holds '%'\n"
    "  --unregserver  remove that entry\n"
    "  -h, --help     print this help\n"
    "  --version      print the version\n"
    "\n"
    "Options come before or after the FILEs, as --size=M or --size M; -- ends them.\n"
    "--size may be given more than once (M wins), and so may --lang (the last counts).\n"
    "\n"
    "--regserver and --unregserver count only as the last argument; -RegServer and\n"
    "/RegServer are the same in any case. The window's menu item that associates .msd\n"
    "files makes this program the user's default for them (mimeapps.list).\n"
    "\n"
    "SIGTERM, SIGINT (Ctrl+C) and SIGHUP close the window as its close box does.\n"
    "\n"
    "Exit status 0; 1 when the registration fails or a compared FILE cannot be shown;\n"
    "2 on a usage error; 128 + N when signal N closed the window (143, 130, 129).\n";

}  // namespace qv
