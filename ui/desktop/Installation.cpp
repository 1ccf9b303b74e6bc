// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/desktop/Installation.h"

#include <system_error>

namespace qv {

namespace {

// Works out once, in the constructor, whether the program lies in an installed tree and whether
// the desktop searches that tree; the other members build on those two results. seenByDesktop is
// set only together with shareFolder, so a program the desktop sees is also an installed one.
constexpr const char* kIconName = "quenvista";
// The theme's largest size: desktops scale it down where they need less.
constexpr const char* kIconFile = "icons/hicolor/256x256/apps/quenvista.png";

bool IsOneOf(const std::filesystem::path& folder,
             const std::vector<std::filesystem::path>& folders) {
    for (const std::filesystem::path& candidate : folders) {
        std::error_code error;
        // Compares the folders on disk, so links and other spellings match. A folder that does not
        // exist sets error and counts as no match instead of throwing.
        if (std::filesystem::equivalent(folder, candidate, error)) {
            return true;
        }
    }
    return false;
}

}  // namespace

Installation::Installation(std::filesystem::path programPath, const DesktopFolders& folders)
    : programPath(std::move(programPath)) {
    // For /opt/qv/bin/quenvista this gives /opt/qv/bin and then /opt/qv/share.
    const std::filesystem::path binFolder = this->programPath.parent_path();
    const std::filesystem::path share = binFolder.parent_path() / "share";
    std::error_code error;
    if (binFolder.filename() == "bin" &&
        std::filesystem::is_regular_file(share / "applications" / kEntryName, error)) {
        shareFolder = share;
        seenByDesktop = IsOneOf(share, folders.dataDirs) || IsOneOf(share, {folders.dataHome});
    }
}

bool Installation::IsInstalledEntry(const std::filesystem::path& entry) const {
    std::error_code error;
    // IsInstalled must come first: with an empty shareFolder, EntryPath would be relative to the
    // current folder.
    return IsInstalled() && std::filesystem::equivalent(entry, EntryPath(), error);
}

std::filesystem::path Installation::EntryPath() const {
    return shareFolder / "applications" / kEntryName;
}

std::filesystem::path Installation::MimePackagePath() const {
    return shareFolder / "mime" / "packages" / "quenvista.xml";
}

std::string Installation::IconName() const {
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
