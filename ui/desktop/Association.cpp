// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/desktop/Association.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "generated/MimePackage.h"
#include "ui/desktop/ApplicationEntry.h"
#include "ui/desktop/DesktopEntry.h"
#include "util/AtomicFile.h"
#include "util/RunProgram.h"

namespace qv {

namespace {

// Makes this program the user's default for recordings and checks whether it still is. Both jobs
// branch on whether the desktop sees the installation: if not, a MIME package, a default and a
// desktop entry are written for the user; if so, the default is enough unless another entry of the
// same name comes first. The Expected functions supply the values for writing as well as for
// comparing, so the two cannot drift apart. All lasting state is in files below the XDG folders.
constexpr const char* kDefaultApplications = "Default Applications";
constexpr const char* kDesktopEntryGroup = "Desktop Entry";
// Key files of ours are tiny; anything larger is not one we wrote.
constexpr std::streamsize kMaxKeyFileSize = 1 << 20;

// The size is tested after the read, so text holds the content even when an oversized file makes
// this return false. A file that cannot be opened leaves text untouched.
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

// The parameter has been moved from by the time installation is built, so this->folders is passed.
// That needs folders to stay declared before installation in the class.
Association::Association(Folders folders, std::filesystem::path programPath)
    : folders(std::move(folders)), installation(std::move(programPath), this->folders) {}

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
    return DesktopStringValue(installation.IconName(), value);
}

bool Association::ExpectedCommand(std::string& value) const {
    if (!DesktopExecArgument(installation.ProgramPath().string(), value)) {
        return false;
    }
    // The field code is added after quoting: it must stand outside the quotes, and
    // DesktopExecArgument refuses any '%'. The desktop puts the selected files in its place.
    value += " %F";
    return true;
}

bool Association::ExpectedDesktopEntry(std::string& text) const {
    std::string icon;
    std::string command;
    if (!ExpectedIcon(icon) || !ExpectedCommand(command)) {
        return false;
    }
    text = std::string("[") + kDesktopEntryGroup + "]\n" +
           "Type=Application\n"
           "Name=Quenvista\n"
           "Comment=MSD recording\n"
           "MimeType=" +
           kMimeType + ";\n" + "Icon=" + icon + "\n" + "Exec=" + command + "\n" +
           "Terminal=false\n"
           "NoDisplay=true\n";
    return true;
}

// Installation settles this in its constructor, so registering and checking through one object
// take the same branch.
int Association::RegisterAssociation() const {
    return installation.IsSeenByDesktop() ? RegisterWithPackage() : RegisterPerUser();
}

int Association::IsAssociationRegistered() const {
    return installation.IsSeenByDesktop() ? IsRegisteredWithPackage() : IsRegisteredPerUser();
}

bool Association::SetDefaultApplication(const char* entryName) const {
    std::string mimeApps;
    // The result is ignored because a missing file is normal: mimeApps stays empty and
    // SetKeyFileValue starts a new file with just the group and the entry.
    ReadKeyFile(MimeAppsPath(), mimeApps);
    return WriteFileAtomically(
        MimeAppsPath(), SetKeyFileValue(mimeApps, kDefaultApplications, kMimeType, entryName));
}

bool Association::DefaultApplicationIs(const char* entryName) const {
    std::string mimeApps;
    std::string defaults;
    if (!ReadKeyFile(MimeAppsPath(), mimeApps) ||
        !FindKeyFileValue(mimeApps, kDefaultApplications, kMimeType, defaults)) {
        return false;
    }
    // The value may list several entries in order of preference, and only the first counts:
    // "a.desktop;b.desktop;" gives "a.desktop". Without a ';' the whole value is compared.
    return defaults.substr(0, defaults.find(';')) == entryName;
}

bool Association::EntryCommandIsOurs(const std::filesystem::path& entry) const {
    std::string text;
    std::string command;
    std::string expected;
    // Both commands are compared in their escaped form, since FindKeyFileValue does not unescape.
    // The same command quoted in another way therefore does not match.
    return ReadKeyFile(entry, text) &&
           FindKeyFileValue(text, kDesktopEntryGroup, "Exec", command) &&
           ExpectedCommand(expected) && command == expected;
}

int Association::RegisterPerUser() const {
    if (!WriteFileAtomically(MimePackagePath(), kMimePackage) ||
        !SetDefaultApplication(kDesktopEntryName)) {
        return 0;
    }
    std::string desktopEntry;
    if (!ExpectedDesktopEntry(desktopEntry) ||
        !WriteFileAtomically(DesktopEntryPath(), desktopEntry)) {
        return 0;
    }
    // The tools build their caches from the files in these folders, so they run after the writes.
    // Their outcome does not change the result.
    RunToolIfPresent("update-mime-database", folders.dataHome / "mime");
    RunToolIfPresent("update-desktop-database", folders.dataHome / "applications");
    return 1;
}

int Association::IsRegisteredPerUser() const {
    std::string package;
    // The package is compared byte for byte; a file with any other content counts as not
    // registered, and registering again replaces it.
    if (!ReadKeyFile(MimePackagePath(), package) || package != kMimePackage ||
        !DefaultApplicationIs(kDesktopEntryName)) {
        return 0;
    }
    std::string desktopEntry;
    std::string icon;
    std::string expectedIcon;
    // Only the icon and, below, the command are compared, so edits to other keys of the entry do
    // not undo the registration.
    if (!ReadKeyFile(DesktopEntryPath(), desktopEntry) ||
        !FindKeyFileValue(desktopEntry, kDesktopEntryGroup, "Icon", icon) ||
        !ExpectedIcon(expectedIcon) || icon != expectedIcon) {
        return 0;
    }
    return EntryCommandIsOurs(DesktopEntryPath()) ? 1 : 0;
}

// The entry the desktop finds under the package's name: the user's own (--regserver) when
// there is one, else the first of the data folders', which must be this installation's.
bool Association::PackageEntryStartsThisProgram() const {
    const std::filesystem::path userEntry = UserApplicationEntryPath(folders.dataHome);
    std::error_code error;
    if (std::filesystem::exists(userEntry, error)) {
        // An entry that is the installed file itself is accepted whatever its Exec line says. The
        // command is compared for a separate file, such as the one RegisterWithPackage writes.
        return installation.IsInstalledEntry(userEntry) || EntryCommandIsOurs(userEntry);
    }
    for (const std::filesystem::path& dataDir : folders.dataDirs) {
        const std::filesystem::path entry = dataDir / "applications" / Installation::kEntryName;
        // The first folder that holds the name decides, because its entry hides those in later
        // folders. The comparison is by file identity, so a link to the installed entry matches
        // too.
        if (std::filesystem::exists(entry, error)) {
            return std::filesystem::equivalent(entry, installation.EntryPath(), error);
        }
    }
    return false;
}

int Association::RegisterWithPackage() const {
    if (!SetDefaultApplication(Installation::kEntryName)) {
        return 0;
    }
    // A user entry is written only when needed; otherwise the package's own entry stays in effect
    // and follows the package's updates.
    if (!PackageEntryStartsThisProgram()) {
        // Another copy's entry of the same name comes first: this program's takes its place.
        std::string entry;
        if (!ApplicationEntryText(installation, entry) ||
            !WriteFileAtomically(UserApplicationEntryPath(folders.dataHome), entry)) {
            return 0;
        }
        RunToolIfPresent("update-desktop-database", folders.dataHome / "applications");
    }
    return 1;
}

int Association::IsRegisteredWithPackage() const {
    std::error_code error;
    // The package supplies its MIME file, so its presence is enough here; the content is not
    // compared as it is for the user's own.
    return std::filesystem::is_regular_file(installation.MimePackagePath(), error) &&
                   DefaultApplicationIs(Installation::kEntryName) && PackageEntryStartsThisProgram()
               ? 1
               : 0;
}

}  // namespace qv
