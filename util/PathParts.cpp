// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/PathParts.h"

namespace qv {

PathParts SplitPath(std::string_view path) {
    PathParts parts;
    const size_t nameStart = path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1;
    parts.folder = std::string(path.substr(0, nameStart));
    const std::string_view fileName = path.substr(nameStart);
    // The dot is searched in the file name, so one in a folder doesn't count: "/a.b/c.tar.gz"
    // gives "/a.b/", "c.tar" and ".gz".
    const size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) {
        parts.name = std::string(fileName);
    } else {
        parts.name = std::string(fileName.substr(0, dot));
        parts.extension = std::string(fileName.substr(dot));
    }
    return parts;
}

std::string MakePath(const PathParts& parts) {
    std::string path = parts.drive + parts.folder;
    // An empty folder gets no '/', which would turn a relative path into an absolute one.
    if (!parts.folder.empty() && parts.folder.back() != '/') {
        path += '/';
    }
    path += parts.name;
    if (!parts.extension.empty() && parts.extension.front() != '.') {
        path += '.';
    }
    path += parts.extension;
    return path;
}

std::string CompanionPath(std::string_view recordingPath, std::string_view extension) {
    PathParts parts = SplitPath(recordingPath);
    parts.extension = std::string(extension);
    return MakePath(parts);
}

}  // namespace qv
