// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/desktop/ApplicationEntry.h"

#include "ui/desktop/DesktopEntry.h"

namespace qv {

// Builds the user's own application entry as text and tells where it belongs, without touching the
// disk. The program path and icon name come from Installation, and the DesktopEntry functions
// check and escape them, so the problem check and the text builder refuse the same installations.
// Association writes the text when another copy's entry would otherwise be started.
std::filesystem::path UserApplicationEntryPath(const std::filesystem::path& dataHome) {
    return dataHome / "applications" / Installation::kEntryName;
}

const char* ApplicationEntryProblem(const Installation& installation) {
    // The Exec check includes the plain string check, so passing it also clears the path for
    // TryExec.
    if (const char* problem = DesktopExecProblem(installation.ProgramPath().string())) {
        return problem;
    }
    return DesktopStringProblem(installation.IconName());
}

bool ApplicationEntryText(const Installation& installation, std::string& text) {
    std::string command;
    std::string tryCommand;
    std::string icon;
    // Exec takes the path as a quoted argument, TryExec as a plain string value, hence two escaped
    // forms of one path. text is assigned only after all three succeed.
    if (!DesktopExecArgument(installation.ProgramPath().string(), command) ||
        !DesktopStringValue(installation.ProgramPath().string(), tryCommand) ||
        !DesktopStringValue(installation.IconName(), icon)) {
        return false;
    }
    // TryExec hides the entry once the program is gone, e.g. after the package's removal.
    text = std::string("[Desktop Entry]\n") +
           "Type=Application\n"
           "Name=Quenvista\n"
           "Comment=MSD recording player\n"
           "Exec=" +
           command + " %F\n" + "TryExec=" + tryCommand + "\n" + "Icon=" + icon + "\n" +
           "MimeType=application/x-msd-recording;\n"
           "Terminal=false\n"
           "Categories=AudioVideo;Video;Player;\n" +
           "X-Quenvista-AppID=" + kApplicationId + "\n";
    return true;
}

}  // namespace qv
