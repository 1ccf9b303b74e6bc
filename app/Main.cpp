// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QDialog>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/ProgramArguments.h"
#include "app/SelfRegistration.h"
#include "app/TerminationSignals.h"
#include "generated/Version.h"
#include "ui/compare/CompareWindow.h"
#include "ui/desktop/Installation.h"
#include "ui/desktop/Translation.h"
#include "ui/main/MainDialog.h"

namespace {

std::filesystem::path ProgramPath(const char* argv0) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        path = std::filesystem::absolute(argv0, error);
    }
    return path;
}

// The window's application with its texts in the language asked for. SIGTERM, SIGINT and
// SIGHUP end every event loop at once: the window's and those of a message box, a menu or
// a file dialog open over it (each returns as if cancelled, and none can start again).
// The exit status is run's, or 128 + the number of the signal, as a shell reports it.
int RunWindow(int argc, char** argv, qv::WindowLanguage language, const std::function<int()>& run) {
    QApplication application(argc, argv);
    const qv::Translation translation(language);
    if (!translation.Loaded()) {
        std::fprintf(stderr, "quenvista: the English translation is missing; Japanese texts\n");
    }
    const qv::TerminationSignals termination([](int) { QCoreApplication::exit(); });
    const int status = run();
    return termination.Received() == 0 ? status : 128 + termination.Received();
}

// Until the window is closed. One still shown after its loop ended (a signal) is closed as
// its close box closes it, now that nothing else is on the stack.
void RunUntilClosed(QDialog& window) {
    window.exec();
    if (window.isVisible()) {
        window.close();
    }
}

int RunDialog(qv::StartupRequest request, const std::filesystem::path& programPath) {
    auto dialog = std::make_unique<qv::MainDialog>(std::move(request), programPath.string());
    RunUntilClosed(*dialog);
    // The dialog's destruction stops the run and joins every thread it started.
    dialog.reset();
    return 0;
}

int RunCompare(const std::vector<std::string>& paths) {
    auto window = std::make_unique<qv::CompareWindow>(paths);
    if (!window->Problem().empty()) {
        std::fprintf(stderr, "quenvista: %s\n", window->Problem().c_str());
        return 1;
    }
    RunUntilClosed(*window);
    return 0;
}

// Exit status 0 when `result` is 1, else 1 with "quenvista: WHAT PATH" on stderr.
int ReportFailure(int result, const char* what, const std::filesystem::path& path) {
    if (result == 1) {
        return 0;
    }
    std::fprintf(stderr, "quenvista: %s %s\n", what, path.c_str());
    return 1;
}

// The path itself is not printed: what makes it unusable could also upset a terminal.
int Register(const qv::SelfRegistration& registration) {
    if (const char* reason = registration.RefusalReason()) {
        std::fprintf(stderr, "quenvista: --regserver refused: the program's path %s\n", reason);
        return 1;
    }
    return ReportFailure(registration.Register(), "cannot write", registration.EntryPath());
}

}  // namespace

int main(int argc, char** argv) {
    std::error_code error;
    const std::filesystem::path currentFolder = std::filesystem::current_path(error);
    qv::ProgramArguments parsed =
        qv::ParseProgramArguments(std::vector<std::string>(argv + 1, argv + argc), currentFolder);
    const std::filesystem::path programPath = ProgramPath(argv[0]);
    const qv::DesktopFolders folders = qv::UserDesktopFolders();
    const qv::SelfRegistration registration(folders.dataHome,
                                            qv::Installation(programPath, folders));
    switch (parsed.action) {
        case qv::ProgramArguments::Action::Help:
            std::printf("%s%s", qv::kUsage, qv::kHelpDetails);
            return 0;
        case qv::ProgramArguments::Action::Version:
            std::printf("quenvista %s\n", qv::kVersion);
            return 0;
        case qv::ProgramArguments::Action::UsageError:
            std::fprintf(stderr, "quenvista: %s\n%s", parsed.error.c_str(), qv::kUsage);
            return 2;
        case qv::ProgramArguments::Action::Register:
            return Register(registration);
        case qv::ProgramArguments::Action::Unregister:
            return ReportFailure(registration.Unregister(), "cannot remove",
                                 registration.EntryPath());
        case qv::ProgramArguments::Action::Compare:
        case qv::ProgramArguments::Action::Run:
            break;
    }
    const qv::WindowLanguage language = parsed.language.value_or(qv::LanguageOfEnvironment());
    if (parsed.action == qv::ProgramArguments::Action::Compare) {
        return RunWindow(argc, argv, language,
                         [&] { return RunCompare(parsed.request.startupPaths); });
    }
    for (const std::string& missing : parsed.missingFiles) {
        std::fprintf(stderr, "quenvista: %s: no such file, skipped\n", missing.c_str());
    }
    return RunWindow(argc, argv, language,
                     [&] { return RunDialog(std::move(parsed.request), programPath); });
}
