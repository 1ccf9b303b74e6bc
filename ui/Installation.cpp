// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Installation.h"

#include <cstdlib>
#include <string_view>
#include <system_error>

namespace qv {

namespace {

constexpr const char* kIconName = "quenvista";
// The theme's largest size: desktops scale it down where they need less.
constexpr const char* kIconFile = "icons/hicolor/256x256/apps/quenvista.png";

// Without HOME the fallback folders hang off the root, so they are still absolute paths.
std::filesystem::path Home() {
    const char* home = std::getenv("HOME");
    return home != nullptr ? home : "/";
}

std::filesystem::path FolderFromEnvironment(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    // A relative value counts as unset, as the XDG base directory rules ask.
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
    // Takes one item per round up to the next ':' or the end. "/a::b:/c" gives /a and /c: the
    // empty item and the relative one are dropped.
    while (!list.empty()) {
        const size_t end = list.find(':');
        const std::string_view folder = list.substr(0, end);
        if (!folder.empty() && folder.front() == '/') {
            folders.emplace_back(folder);
        }
        list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
    }
    return folders;
}

bool IsOneOf(const std::filesystem::path& folder,
             const std::vector<std::filesystem::path>& folders) {
    for (const std::filesystem::path& candidate : folders) {
        std::error_code error;
        // Compares the folders themselves, not their spelling, so a symbolic link matches its
        // target. A folder that does not exist sets the error and counts as no match.
        if (std::filesystem::equivalent(folder, candidate, error)) {
            return true;
        }
    }
    return false;
}

}  // namespace

DesktopFolders UserDesktopFolders() {
    return {FolderFromEnvironment("XDG_DATA_HOME", ".local/share"),
            FolderFromEnvironment("XDG_CONFIG_HOME", ".config"),
            FolderList("XDG_DATA_DIRS", "/usr/local/share:/usr/share")};
}

Installation::Installation(std::filesystem::path programPath, const DesktopFolders& folders)
    : programPath(std::move(programPath)) {
    // Through this->, because the parameter of the same name has been moved from.
    const std::filesystem::path binFolder = this->programPath.parent_path();
    const std::filesystem::path share = binFolder.parent_path() / "share";
    std::error_code error;
    // Installed means a "bin" folder with a "share" beside it that holds our entry: for
    // /usr/bin/NAME that is /usr/share. Anywhere else shareFolder is not set here.
    if (binFolder.filename() == "bin" &&
        std::filesystem::is_regular_file(share / "applications" / kEntryName, error)) {
        shareFolder = share;
        // A prefix outside the desktop's data folders, such as one below /opt, can be installed
        // and still not be seen by it.
        seenByDesktop = IsOneOf(share, folders.dataDirs) || IsOneOf(share, {folders.dataHome});
    }
}

bool Installation::IsInstalledEntry(const std::filesystem::path& entry) const {
    std::error_code error;
    // IsInstalled comes first, since EntryPath means nothing without a share folder.
    return IsInstalled() && std::filesystem::equivalent(entry, EntryPath(), error);
}

std::filesystem::path Installation::EntryPath() const {
    return shareFolder / "applications" / kEntryName;
}

std::filesystem::path Installation::MimePackagePath() const {
    return shareFolder / "mime" / "packages" / "quenvista.xml";
}

std::string Installation::IconName() const {
    // A bare name works only where the desktop searches the icon theme. An installation elsewhere
    // gives the full path of the theme's file, and a program that is not installed gives the
    // ".png" beside itself.
    if (seenByDesktop) {
        return kIconName;
    }
    if (IsInstalled()) {
        return (shareFolder / kIconFile).string();
    }
    std::filesystem::path icon = programPath;
    icon.replace_extension(".png");
    return icon.string();
}

}  // namespace qv
