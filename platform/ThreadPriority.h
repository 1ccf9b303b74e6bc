// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qv::platform {

enum class ThreadPriority {
    kNormal,
    // Behind the window and the playback: background work that must not slow them.
    kBackground,
};

// Sets the calling thread's scheduling priority (its nice value on Linux); kNormal leaves it
// as it is. A priority the system refuses leaves it as it is too.
void LowerThisThread(ThreadPriority priority);

}  // namespace qv::platform
