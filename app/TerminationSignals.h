// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSocketNotifier>
#include <csignal>
#include <functional>
#include <iterator>
#include <memory>

namespace qv {

// Takes SIGTERM, SIGINT and SIGHUP from their default action, which would end the process
// on the spot with the sound device open and nothing of the window's teardown done. The
// handler only writes the signal's number to a pipe, as little as a handler may safely do;
// the UI thread reads it through a socket notifier and calls onSignal. A second signal of
// the same kind has its default action again, so it ends a program that does not end. A
// signal that was ignored when the program started (nohup) stays ignored.
// One object at a time in a process: the handler has one pipe to write to.
class TerminationSignals {
  public:
    explicit TerminationSignals(std::function<void(int)> onSignal);
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;
    // Puts the actions found at construction back.
    ~TerminationSignals();

    // False when the pipe or the handlers could not be set up (the signals then keep their
    // default action).
    bool Installed() const { return installed; }
    // The first signal that came, 0 while none has.
    int Received() const { return received; }

  private:
    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

    void ReadPipe();

    std::function<void(int)> onSignal;
    int pipeEnds[2] = {-1, -1};
    struct sigaction previous[std::size(kSignals)] = {};
    bool taken[std::size(kSignals)] = {};
    bool installed = false;
    int received = 0;
    std::unique_ptr<QSocketNotifier> notifier;
};

}  // namespace qv
