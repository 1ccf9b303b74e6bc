#pragma once

#include <filesystem>
#include <string>

namespace qv {

// The ".msd" file association, per user in the XDG folders: a MIME package declaring our
// type for "*.msd", the default application for that type in mimeapps.list, and the
// desktop entry that names the program's icon and its command.
class Association {
  public:
    static constexpr const char* kMimeType = "application/x-msd-recording";
    static constexpr const char* kDesktopEntryName = "quenvista-msdfile.desktop";

    struct Folders {
        std::filesystem::path dataHome;    // $XDG_DATA_HOME
        std::filesystem::path configHome;  // $XDG_CONFIG_HOME
    };

    // The current user's folders: the XDG variables when they hold absolute paths, else
    // ~/.local/share and ~/.config.
    static Folders UserFolders();

    Association(Folders folders, std::filesystem::path programPath);

    // 1 when all parts were written; parts written before a failure stay in place.
    int RegisterAssociation() const;
    // 1 when the type, the default application, the icon and the command are what
    // RegisterAssociation would write for this program.
    int IsAssociationRegistered() const;

    std::filesystem::path MimePackagePath() const;
    std::filesystem::path DesktopEntryPath() const;
    std::filesystem::path MimeAppsPath() const;

  private:
    bool ExpectedIcon(std::string& value) const;
    bool ExpectedCommand(std::string& value) const;
    bool ExpectedDesktopEntry(std::string& text) const;
    bool DefaultApplicationIsOurs() const;

    Folders folders;
    std::filesystem::path programPath;
};

}  // namespace qv
