// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace qv::platform {

namespace {

// Still above what nice 19 gets, so that background work finishes on a busy machine.
constexpr int kBackgroundNice = 10;

}  // namespace

void LowerThisThread(ThreadPriority priority) {
    if (priority == ThreadPriority::kBackground) {
        // On Linux the nice value of a thread id is that thread's alone.
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kBackgroundNice);
    }
}

}  // namespace qv::platform
