// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

#include "ui/desktop/Installation.h"

namespace qv {

// The ".msd" file association of the user, in the XDG folders. A program the desktop sees
// installed brings its type and application entry with its package: the association is
// then only the default application for the type in the user's mimeapps.list. Any other
// program (e.g. one in its build folder) has the user's own MIME package declaring the type
// for "*.msd", that default, and a desktop entry that names the program's icon and command.
class Association {
  public:
    static constexpr const char* kMimeType = "application/x-msd-recording";
    static constexpr const char* kDesktopEntryName = "quenvista-msdfile.desktop";

    using Folders = DesktopFolders;

    static Folders UserFolders() { return UserDesktopFolders(); }

    Association(Folders folders, std::filesystem::path programPath);

    // 1 when all parts were written; parts written before a failure stay in place.
    int RegisterAssociation() const;
    // 1 when opening a recording on the desktop starts this program: the type, the default
    // application, and its entry's icon and command are what RegisterAssociation makes.
    int IsAssociationRegistered() const;

    std::filesystem::path MimePackagePath() const;
    std::filesystem::path DesktopEntryPath() const;
    std::filesystem::path MimeAppsPath() const;

  private:
    int RegisterPerUser() const;
    int RegisterWithPackage() const;
    int IsRegisteredPerUser() const;
    int IsRegisteredWithPackage() const;
    bool ExpectedIcon(std::string& value) const;
    bool ExpectedCommand(std::string& value) const;
    bool ExpectedDesktopEntry(std::string& text) const;
    bool SetDefaultApplication(const char* entryName) const;
    bool DefaultApplicationIs(const char* entryName) const;
    bool EntryCommandIsOurs(const std::filesystem::path& entry) const;
    bool PackageEntryStartsThisProgram() const;

    Folders folders;
    Installation installation;
};

}  // namespace qv
