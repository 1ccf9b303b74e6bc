// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace qv {

// A path split the way recordings and their companions are named: drive (always empty on
// POSIX), folder with its trailing '/', base name, and extension with its leading '.'.
struct PathParts {
    std::string drive;
    std::string folder;
    std::string name;
    std::string extension;
};

PathParts SplitPath(std::string_view path);
// Joins the parts again; a folder without a trailing '/' gets one and an extension
// without a leading '.' gets one.
std::string MakePath(const PathParts& parts);

constexpr std::string_view kHdpExtension = "hdp";
constexpr std::string_view kKtpExtension = "ktp";

// The path of a companion file: only the extension of recordingPath is replaced
// (extension given without the dot, e.g. kHdpExtension).
std::string CompanionPath(std::string_view recordingPath, std::string_view extension);

}  // namespace qv
