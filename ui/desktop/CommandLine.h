// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// What the command line asks of the dialog at start.
struct StartupRequest {
    int32_t hasFileArgument = 0;
    // 0 = L, 1 = M, 2 = none asked for (full screen)
    int32_t requestedSizeMode = 2;
    // recordings named on the command line that exist, in order
    std::vector<std::string> startupPaths;
};

// The longest path a command-line piece may hold; longer pieces are skipped.
constexpr size_t kMaxPathLength = 4095;

// The Windows-style command line: the program path (quoted or up to the first blank),
// then everything after the first '/' is a ';'-separated list of recordings, optionally
// followed by " /SIZE=L" or " /SIZE=M". A piece whose folder starts with "./" is relative
// to the program file's folder.
StartupRequest ParseCommandLine(std::string_view commandLine, std::string_view programPath);

}  // namespace qv
