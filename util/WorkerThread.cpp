/*
 * Runs one procedure at a time on its own thread and keeps its return value. The thread sets
 * finished as its last step, which lets IsRunning poll and Join wait with a time limit before the
 * thread is joined.
 */
#include "util/WorkerThread.h"

#include <system_error>

namespace qv {

WorkerThread::~WorkerThread() {
    Join(0);
}

bool WorkerThread::StartProcedure(std::function<int()> newProcedure) {
    // An ended thread still counts as joinable until IsRunning or Join has joined it.
    if (thread.joinable()) {
        return false;
    }
    procedure = std::move(newProcedure);
    // Reset before the thread exists, since a later reset could wipe out the signal of a quick
    // procedure.
    finished.Reset();
    try {
        thread = std::thread([this] {
            result = 0;
            result = procedure();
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

}  // namespace qv
