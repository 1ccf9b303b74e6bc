// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace qv {
namespace {

// The pipe's write end for the handler; -1 while no object is installed. A lock-free
// atomic is safe to read in a handler.
std::atomic<int> handlerPipe{-1};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void WriteSignalToPipe(int number) {
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // The write end never blocks: with the pipe full, one signal more is not needed.
    [[maybe_unused]] const ssize_t written = ::write(handlerPipe.load(), &byte, 1);
    errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal)
    : onSignal(std::move(onSignal)) {
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipeEnds[0] = pipeEnds[1] = -1;
        return;
    }
    handlerPipe = pipeEnds[1];
    notifier = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] { ReadPipe(); });
    struct sigaction action = {};
    action.sa_handler = WriteSignalToPipe;
    // SA_RESETHAND: the next signal of the kind has its default action.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int number : kSignals) {
        sigaddset(&action.sa_mask, number);
    }
    installed = true;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        // A signal the starting program ignored (nohup, a background job) stays ignored.
        taken[i] = ::sigaction(kSignals[i], nullptr, &previous[i]) == 0 &&
                   previous[i].sa_handler != SIG_IGN &&
                   ::sigaction(kSignals[i], &action, nullptr) == 0;
        installed = installed && (taken[i] || previous[i].sa_handler == SIG_IGN);
    }
}

TerminationSignals::~TerminationSignals() {
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        if (taken[i]) {
            ::sigaction(kSignals[i], &previous[i], nullptr);
        }
    }
    handlerPipe = -1;
    notifier.reset();
    for (const int end : pipeEnds) {
        if (end >= 0) {
            ::close(end);
        }
    }
}

void TerminationSignals::ReadPipe() {
    unsigned char byte = 0;
    while (::read(pipeEnds[0], &byte, 1) == 1) {
        if (received == 0) {
            received = byte;
            onSignal(byte);
        }
    }
}

}  // namespace qv
