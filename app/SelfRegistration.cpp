#include "app/SelfRegistration.h"

#include <string>
#include <system_error>

#include "ui/DesktopEntry.h"
#include "util/AtomicFile.h"

namespace qv {

SelfRegistration::SelfRegistration(std::filesystem::path dataHome,
                                   std::filesystem::path programPath)
    : dataHome(std::move(dataHome)), programPath(std::move(programPath)) {}

std::filesystem::path SelfRegistration::EntryPath() const {
    return dataHome / "applications" / "quenvista.desktop";
}

int SelfRegistration::Register() const {
    std::string command;
    std::string icon;
    if (!DesktopExecArgument(programPath.string(), command) ||
        !DesktopStringValue(ProgramIconPath(programPath).string(), icon)) {
        return 0;
    }
    const std::string entry = std::string("[Desktop Entry]\n") +
                              "Type=Application\n"
                              "Name=QUENvista2\n"
                              "Comment=MSD recording player\n"
                              "Exec=" +
                              command + " %F\n" + "Icon=" + icon + "\n" +
                              "MimeType=application/x-msd-recording;\n"
                              "Terminal=false\n"
                              "Categories=AudioVideo;Player;\n" +
                              "X-Quenvista-AppID=" + kAppId + "\n";
    return WriteFileAtomically(EntryPath(), entry) ? 1 : 0;
}

int SelfRegistration::Unregister() const {
    std::error_code error;
    std::filesystem::remove(EntryPath(), error);
    return error ? 0 : 1;
}

}  // namespace qv
