// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace qv::platform {

namespace {

// Still above what nice 19 gets, so that background work finishes on a busy machine.
constexpr int kBackgroundStep = 10;
constexpr int kLowestNice = 19;

// -1 is a nice value too: only errno tells a failure.
bool NiceOf(int which, id_t who, int& nice) {
    errno = 0;
    nice = getpriority(which, who);
    return errno == 0;
}

}  // namespace

int BackgroundNice(int processNice) {
    return std::min(processNice + kBackgroundStep, kLowestNice);
}

void LowerThisThread(ThreadPriority priority) {
    if (priority != ThreadPriority::kBackground) {
        return;
    }
    // On Linux the nice value of a thread id is that thread's alone; that of the process id
    // is the main thread's.
    const auto thread = static_cast<id_t>(syscall(SYS_gettid));
    int processNice = 0;
    int threadNice = 0;
    if (!NiceOf(PRIO_PROCESS, static_cast<id_t>(getpid()), processNice) ||
        !NiceOf(PRIO_PROCESS, thread, threadNice)) {
        return;
    }
    const int wanted = BackgroundNice(processNice);
    if (wanted > threadNice) {
        setpriority(PRIO_PROCESS, thread, wanted);
    }
}

}  // namespace qv::platform
