// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <vector>

namespace qv {

// The desktop's folders as the running user sees them.
struct DesktopFolders {
    std::filesystem::path dataHome;               // $XDG_DATA_HOME
    std::filesystem::path configHome;             // $XDG_CONFIG_HOME
    std::vector<std::filesystem::path> dataDirs;  // $XDG_DATA_DIRS, the first one wins
};

// The XDG variables when they hold absolute paths, else ~/.local/share, ~/.config and
// /usr/local/share:/usr/share.
DesktopFolders UserDesktopFolders();

// $XDG_CACHE_HOME when it holds an absolute path, else ~/.cache.
std::filesystem::path UserCacheHome();

}  // namespace qv
