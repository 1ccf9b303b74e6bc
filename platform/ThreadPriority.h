// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qv::platform {

enum class ThreadPriority {
    kNormal,
    // Behind the window and the playback: background work that must not slow them.
    kBackground,
};

// Sets the calling thread's scheduling priority (its nice value on Linux); kNormal leaves it
// as it is. A background thread gets the process's nice value plus a step, so that a
// program started under `nice` keeps the same order among its threads; a thread is never
// raised, and a priority the system refuses leaves it as it is.
void LowerThisThread(ThreadPriority priority);

// The nice value of a background thread of a process running at processNice.
int BackgroundNice(int processNice);

}  // namespace qv::platform
