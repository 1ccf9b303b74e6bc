// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DesktopFolders.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qv {

// Where the running program lies. An installed one is D/bin/quenvista beside D/share, which
// holds the package's application entry, its MIME package and the icon theme's icons; any
// other (a program in its build folder) has its icon file beside it.
class Installation {
  public:
    // The package's application entry, and the one --regserver writes for the user.
    static constexpr const char* kEntryName = "quenvista.desktop";

    Installation(std::filesystem::path programPath, const DesktopFolders& folders);

    const std::filesystem::path& ProgramPath() const { return programPath; }
    bool IsInstalled() const { return !shareFolder.empty(); }
    // Installed into the user's data folder or one of the desktop's: the desktop sees the
    // package's entry, type and icons.
    bool IsSeenByDesktop() const { return seenByDesktop; }
    // `entry` is the installed application entry itself (as when installed into
    // ~/.local, where the user's entry lies).
    bool IsInstalledEntry(const std::filesystem::path& entry) const;
    // D/share/applications/quenvista.desktop and D/share/mime/packages/quenvista.xml.
    std::filesystem::path EntryPath() const;
    std::filesystem::path MimePackagePath() const;
    // The program's icon as desktop entries name it: the theme's name when the desktop
    // sees the installed icons, else the path of a file (beside the program in its build
    // folder, in the installed icon theme otherwise).
    std::string IconName() const;

  private:
    std::filesystem::path programPath;
    std::filesystem::path shareFolder;  // D/share when installed, else empty
    bool seenByDesktop = false;
};

}  // namespace qv
