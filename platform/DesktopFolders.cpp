// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DesktopFolders.h"

#include <cstdlib>
#include <string_view>

namespace qv {

namespace {

// Works out the user's folders from environment variables, with defaults under the home directory.
// Only an absolute path counts, judged by its leading slash, for single folders and list entries
// alike. The environment is read again on each call, and nothing here checks that a folder exists.
std::filesystem::path Home() {
    const char* home = std::getenv("HOME");
    return home != nullptr ? home : "/";
}

std::filesystem::path FolderFromEnvironment(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    // A relative value is treated like an unset one: XDG_CACHE_HOME=cache gives .cache under the
    // home folder.
    if (value != nullptr && value[0] == '/') {
        return value;
    }
    return Home() / fallback;
}

// The absolute paths of a ':' list; the fallback when there is none.
std::vector<std::filesystem::path> FolderList(const char* variable, std::string_view fallback) {
    const char* value = std::getenv(variable);
    std::string_view list = value != nullptr && value[0] != '\0' ? value : fallback;
    std::vector<std::filesystem::path> folders;
    while (!list.empty()) {
        const size_t end = list.find(':');
        const std::string_view folder = list.substr(0, end);
        if (!folder.empty() && folder.front() == '/') {
            folders.emplace_back(folder);
        }
        // Without a ':' the rest is the last entry, and removing it all ends the loop.
        list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
    }
    return folders;
}

}  // namespace

DesktopFolders UserDesktopFolders() {
    return {FolderFromEnvironment("XDG_DATA_HOME", ".local/share"),
            FolderFromEnvironment("XDG_CONFIG_HOME", ".config"),
            FolderList("XDG_DATA_DIRS", "/usr/local/share:/usr/share")};
}

std::filesystem::path UserCacheHome() {
    return FolderFromEnvironment("XDG_CACHE_HOME", ".cache");
}

}  // namespace qv
