// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <termios.h>

namespace qv::tool {

// SIGINT, SIGTERM and SIGHUP end a command without leaving half-written files: they are
// blocked in every thread and taken by one thread of their own (sigwait), which removes
// what PartialOutputs lists and then ends the process by the same signal, so that its
// exit status stays the one the signal gives (a shell shows 128 + its number). The
// removal needs locks and file names of any number, which a signal handler could not
// safely take; the thread can, at once, whatever the command is busy with. A signal that
// was ignored when msdtool started (nohup) stays ignored. Before any other thread starts.
void RemovePartialOutputsOnSignals();

// While given, the settings of the terminal on standard input that such a signal puts
// back before the process ends: the code prompt turns echo off. nullptr: none.
void RestoreTerminalOnSignals(const termios* settings);

}  // namespace qv::tool
