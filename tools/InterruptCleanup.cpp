// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/InterruptCleanup.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <mutex>
#include <optional>
#include <thread>

#include "util/PartialOutputs.h"

namespace qv::tool {
namespace {

std::mutex terminalLock;
// Guarded by terminalLock.
std::optional<termios> terminalSettings;

[[noreturn]] void RemoveAndEnd(sigset_t taken) {
    int number = 0;
    while (::sigwait(&taken, &number) != 0) {
    }
    // Held until the end: no thread makes another file after the removal.
    const PartialOutputs::Lock held = PartialOutputs::Hold();
    PartialOutputs::RemoveAll(held);
    {
        const std::lock_guard terminal(terminalLock);
        if (terminalSettings) {
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &*terminalSettings);
        }
    }
    ::signal(number, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, number);
    // Sent to this thread, the only one where it is not blocked.
    ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    ::raise(number);
    ::_exit(128 + number);  // not reached: the default action ends the process
}

}  // namespace

void RestoreTerminalOnSignals(const termios* settings) {
    const std::lock_guard terminal(terminalLock);
    terminalSettings.reset();
    if (settings != nullptr) {
        terminalSettings = *settings;
    }
}

void RemovePartialOutputsOnSignals() {
    sigset_t taken;
    sigemptyset(&taken);
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous {};
        if (::sigaction(number, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN) {
            sigaddset(&taken, number);
        }
    }
    if (::pthread_sigmask(SIG_BLOCK, &taken, nullptr) != 0) {
        return;
    }
    PartialOutputs::Track();
    std::thread(RemoveAndEnd, taken).detach();
}

}  // namespace qv::tool
