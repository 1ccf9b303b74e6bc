// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WorkerThread.h"

#include <system_error>

namespace qv::platform {

WorkerThread::~WorkerThread() {
    Join(0);
}

bool WorkerThread::StartProcedure(std::function<int()> newProcedure) {
    // A thread that has ended but was never joined is forgotten first; one that still
    // runs cannot be replaced.
    if (IsRunning()) {
        return false;
    }
    procedure = std::move(newProcedure);
    result = 0;
    // Left set from an earlier run, the event would make IsRunning join a thread that is still
    // working.
    finished.Reset();
    try {
        thread = std::thread([this] {
            result = 0;
            result = procedure();
            // Set last, so whoever sees the event also reads the final result.
            finished.Set();
        });
    } catch (const std::system_error&) {
        return false;
    }
    threadId = thread.get_id();
    return true;
}

void WorkerThread::ForgetEndedThread() {
    thread.join();
    threadId = {};
}

bool WorkerThread::IsRunning() {
    if (thread.joinable() && finished.IsSet()) {
        ForgetEndedThread();
    }
    return thread.joinable();
}

int WorkerThread::Join(uint32_t timeoutMs) {
    if (thread.joinable()) {
        if (timeoutMs == 0) {
            finished.Wait();
        } else if (!finished.WaitFor(timeoutMs)) {
            return result;
        }
        ForgetEndedThread();
    }
    return result;
}

}  // namespace qv::platform
