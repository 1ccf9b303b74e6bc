// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/desktop/CommandLine.h"

#include <algorithm>

#include "util/File.h"
#include "util/PathParts.h"

namespace qv {
namespace {

// Turns one raw command-line string into a StartupRequest. The program path is skipped first, so
// that its slashes are not taken for the start of the arguments. The rest is cut at its first '/',
// the size switches are looked up, and the text before them is split at ';' into pieces that are
// unquoted, resolved against the program's folder where needed, and kept if the file exists.
constexpr std::string_view kSizeL = " /SIZE=L";
constexpr std::string_view kSizeM = " /SIZE=M";

// Gives the index just past the program path, closing quote included. A quote that is never closed
// takes the whole line, which leaves no arguments.
size_t ProgramPathEnd(std::string_view line) {
    if (!line.empty() && line.front() == '"') {
        const size_t closing = line.find('"', 1);
        return closing == std::string_view::npos ? line.size() : closing + 1;
    }
    const size_t blank = line.find_first_of(" \t");
    return blank == std::string_view::npos ? line.size() : blank;
}

std::string_view Unquoted(std::string_view piece) {
    if (!piece.empty() && piece.front() == '"') {
        piece.remove_prefix(1);
    }
    // Emptiness is tested again because a piece of one lone quote is already used up by the first
    // step.
    if (!piece.empty() && piece.back() == '"') {
        piece.remove_suffix(1);
    }
    return piece;
}

// "./sub/" names a folder below the program's folder.
std::string ResolvedPiece(std::string_view piece, std::string_view programPath) {
    PathParts parts = SplitPath(piece);
    if (parts.folder.rfind("./", 0) != 0) {
        return std::string(piece);
    }
    std::string remainder = parts.folder.substr(2);
    // With the "./" gone, ".//sub/" leaves "/sub/", and both outer slashes are dropped to give
    // "sub".
    if (!remainder.empty() && remainder.front() == '/') {
        remainder.erase(0, 1);
    }
    if (!remainder.empty() && remainder.back() == '/') {
        remainder.pop_back();
    }
    const PathParts program = SplitPath(programPath);
    parts.drive = program.drive;
    parts.folder = program.folder + remainder;
    return MakePath(parts);
}

}  // namespace

StartupRequest ParseCommandLine(std::string_view commandLine, std::string_view programPath) {
    StartupRequest request;
    const std::string_view afterProgram = commandLine.substr(ProgramPathEnd(commandLine));
    const size_t slash = afterProgram.find('/');
    if (slash == std::string_view::npos) {
        return request;
    }
    // The slash itself is dropped, so an absolute path needs its own: in "qv
    // //data/a.msd;/data/b.msd /SIZE=M" the list is "/data/a.msd;/data/b.msd" and the mode becomes
    // 1.
    const std::string_view arguments = afterProgram.substr(slash + 1);
    // Set as soon as there is a slash, even if no file in the list turns out to exist.
    request.hasFileArgument = 1;

    const size_t sizeL = arguments.find(kSizeL);
    const size_t sizeM = arguments.find(kSizeM);
    if (sizeL != std::string_view::npos) {
        request.requestedSizeMode = 0;
    }
    // Tested second, so M wins when both switches are given.
    if (sizeM != std::string_view::npos) {
        request.requestedSizeMode = 1;
    }
    // npos is the largest size_t, so the minimum is the first switch present, or the whole text
    // when there is none.
    std::string_view fileList = arguments.substr(0, std::min(sizeL, sizeM));

    while (true) {
        const size_t separator = fileList.find(';');
        const std::string_view piece = Unquoted(fileList.substr(0, separator));
        if (piece.size() <= kMaxPathLength) {
            const std::string path = ResolvedPiece(piece, programPath);
            if (FileExists(path)) {
                request.startupPaths.push_back(path);
            }
        }
        if (separator == std::string_view::npos) {
            break;
        }
        fileList.remove_prefix(separator + 1);
    }
    return request;
}

}  // namespace qv
