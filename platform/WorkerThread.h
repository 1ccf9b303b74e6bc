// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "platform/Event.h"

namespace qv::platform {

// Runs one method of its owner on a thread of its own. The handle is forgotten once the
// thread is seen to have ended (IsRunning, Join); a timed-out Join keeps it.
class WorkerThread {
  public:
    WorkerThread() = default;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
    ~WorkerThread();

    template <class Owner>
    bool Start(Owner* owner, int (Owner::*method)()) {
        return StartProcedure([owner, method] { return (owner->*method)(); });
    }

    bool IsRunning();
    // timeoutMs 0 waits without limit. Returns the method's stored result.
    int Join(uint32_t timeoutMs);

  private:
    bool StartProcedure(std::function<int()> procedure);
    void ForgetEndedThread();

    std::function<int()> procedure;
    std::atomic<int> result{0};
    std::thread thread;
    std::thread::id threadId;
    Event finished{Event::Mode::Manual, false};
};

}  // namespace qv::platform
