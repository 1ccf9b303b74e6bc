/*
 * Writes and checks the three per-user files that tie "*.msd" recordings to this program on an XDG
 * desktop. Registration writes the MIME package, the default application and the desktop entry in
 * that order and stops at the first failure. The check reads the same files back and compares them
 * with the same constant and Expected functions that registration uses, so a change there affects
 * both. The folders and the program's path are fixed at construction.
 */
#include "ui/Association.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "ui/DesktopEntry.h"
#include "util/AtomicFile.h"
#include "util/RunProgram.h"

namespace qv {

namespace {

constexpr const char* kDefaultApplications = "Default Applications";
constexpr const char* kDesktopEntryGroup = "Desktop Entry";
// Key files of ours are tiny; anything larger is not one we wrote.
constexpr std::streamsize kMaxKeyFileSize = 1 << 20;

// IsAssociationRegistered compares the file with this text byte for byte, so any edit makes
// existing registrations count as missing until they are written again.
constexpr const char* kMimePackage =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
    "  <mime-type type=\"application/x-msd-recording\">\n"
    "    <comment>MSD recording</comment>\n"
    "    <glob pattern=\"*.msd\"/>\n"
    "  </mime-type>\n"
    "</mime-info>\n";

// An unset, empty or relative variable falls back to the folder under HOME, and without HOME to
// one under the root: "/.config" for the configuration.
std::filesystem::path FolderFromEnvironment(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/') {
        return value;
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : "/") / fallback;
}

bool ReadKeyFile(const std::filesystem::path& path, std::string& text) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad() && static_cast<std::streamsize>(text.size()) <= kMaxKeyFileSize;
}

// The desktop's databases are refreshed when their tools are installed; a missing tool is no
// failure.
void RunToolIfPresent(const char* tool, const std::filesystem::path& folder) {
    RunProgram({tool, folder.string()});
}

}  // namespace

Association::Folders Association::UserFolders() {
    return {FolderFromEnvironment("XDG_DATA_HOME", ".local/share"),
            FolderFromEnvironment("XDG_CONFIG_HOME", ".config")};
}

Association::Association(Folders folders, std::filesystem::path programPath)
    : folders(std::move(folders)), programPath(std::move(programPath)) {}

std::filesystem::path Association::MimePackagePath() const {
    return folders.dataHome / "mime" / "packages" / "quenvista-msd.xml";
}

std::filesystem::path Association::DesktopEntryPath() const {
    return folders.dataHome / "applications" / kDesktopEntryName;
}

std::filesystem::path Association::MimeAppsPath() const {
    return folders.configHome / "mimeapps.list";
}

bool Association::ExpectedIcon(std::string& value) const {
    return DesktopStringValue(ProgramIconPath(programPath).string(), value);
}

// " %F", the desktop entry code for a list of files, is added after the path has been converted,
// so that it is not taken as part of the path.
bool Association::ExpectedCommand(std::string& value) const {
    if (!DesktopExecArgument(programPath.string(), value)) {
        return false;
    }
    value += " %F";
    return true;
}

// False when the icon or the program path cannot be expressed in an entry. NoDisplay keeps the
// entry out of the menus while it still serves the file type.
bool Association::ExpectedDesktopEntry(std::string& text) const {
    std::string icon;
    std::string command;
    if (!ExpectedIcon(icon) || !ExpectedCommand(command)) {
        return false;
    }
    text = std::string("[") + kDesktopEntryGroup + "]\n" +
           "Type=Application\n"
           "Name=QUENvista2\n"
           "Comment=MSD recording\n"
           "MimeType=" +
           kMimeType + ";\n" + "Icon=" + icon + "\n" + "Exec=" + command + "\n" +
           "Terminal=false\n"
           "NoDisplay=true\n";
    return true;
}

int Association::RegisterAssociation() const {
    if (!WriteFileAtomically(MimePackagePath(), kMimePackage)) {
        return 0;
    }
    std::string mimeApps;
    // mimeapps.list also holds the defaults of other types, so the new value is set in the user's
    // present text. With no such file the text starts empty.
    ReadKeyFile(MimeAppsPath(), mimeApps);
    if (!WriteFileAtomically(MimeAppsPath(), SetKeyFileValue(mimeApps, kDefaultApplications,
                                                             kMimeType, kDesktopEntryName))) {
        return 0;
    }
    std::string desktopEntry;
    if (!ExpectedDesktopEntry(desktopEntry) ||
        !WriteFileAtomically(DesktopEntryPath(), desktopEntry)) {
        return 0;
    }
    // The tools index what lies in these folders, so they run after all files are written. Their
    // outcome does not change the result.
    RunToolIfPresent("update-mime-database", folders.dataHome / "mime");
    RunToolIfPresent("update-desktop-database", folders.dataHome / "applications");
    return 1;
}

bool Association::DefaultApplicationIsOurs() const {
    std::string mimeApps;
    std::string defaults;
    if (!ReadKeyFile(MimeAppsPath(), mimeApps) ||
        !FindKeyFileValue(mimeApps, kDefaultApplications, kMimeType, defaults)) {
        return false;
    }
    // The value is a list in order of preference, and only its first entry counts:
    // "a.desktop;b.desktop" gives "a.desktop". Without a semicolon the whole value is taken.
    const std::string first = defaults.substr(0, defaults.find(';'));
    return first == kDesktopEntryName;
}

// Of the desktop entry only Icon and Exec are compared. Both derive from the program's path, so a
// program that has moved reports 0 until it registers again.
int Association::IsAssociationRegistered() const {
    std::string package;
    if (!ReadKeyFile(MimePackagePath(), package) || package != kMimePackage ||
        !DefaultApplicationIsOurs()) {
        return 0;
    }
    std::string desktopEntry;
    std::string icon;
    std::string command;
    std::string expectedIcon;
    std::string expectedCommand;
    if (!ReadKeyFile(DesktopEntryPath(), desktopEntry) ||
        !FindKeyFileValue(desktopEntry, kDesktopEntryGroup, "Icon", icon) ||
        !ExpectedIcon(expectedIcon) || icon != expectedIcon) {
        return 0;
    }
    if (!FindKeyFileValue(desktopEntry, kDesktopEntryGroup, "Exec", command) ||
        !ExpectedCommand(expectedCommand) || command != expectedCommand) {
        return 0;
    }
    return 1;
}

}  // namespace qv
