#include <QApplication>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/ProgramArguments.h"
#include "app/SelfRegistration.h"
#include "ui/Association.h"
#include "ui/MainDialog.h"

namespace {

std::filesystem::path ProgramPath(const char* argv0) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        path = std::filesystem::absolute(argv0, error);
    }
    return path;
}

int RunDialog(int argc, char** argv, qv::StartupRequest request,
              const std::filesystem::path& programPath) {
    QApplication application(argc, argv);
    auto dialog = std::make_unique<qv::MainDialog>(std::move(request), programPath.string());
    dialog->exec();
    // Gives the other threads a moment before the dialog and its threads go.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    dialog.reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::error_code error;
    const std::filesystem::path currentFolder = std::filesystem::current_path(error);
    qv::ProgramArguments parsed =
        qv::ParseProgramArguments(std::vector<std::string>(argv + 1, argv + argc), currentFolder);
    const std::filesystem::path programPath = ProgramPath(argv[0]);
    const qv::SelfRegistration registration(qv::Association::UserFolders().dataHome, programPath);
    switch (parsed.action) {
        case qv::ProgramArguments::Action::Help:
            std::fputs(qv::kUsage, stdout);
            return 0;
        case qv::ProgramArguments::Action::Version:
            std::printf("quenvista %s\n", QV_VERSION);
            return 0;
        case qv::ProgramArguments::Action::UsageError:
            std::fprintf(stderr, "quenvista: %s\n%s", parsed.error.c_str(), qv::kUsage);
            return 2;
        case qv::ProgramArguments::Action::Register:
            return registration.Register() == 1 ? 0 : 1;
        case qv::ProgramArguments::Action::Unregister:
            return registration.Unregister() == 1 ? 0 : 1;
        case qv::ProgramArguments::Action::Run:
            break;
    }
    for (const std::string& missing : parsed.missingFiles) {
        std::fprintf(stderr, "quenvista: %s: no such file, skipped\n", missing.c_str());
    }
    return RunDialog(argc, argv, std::move(parsed.request), programPath);
}
