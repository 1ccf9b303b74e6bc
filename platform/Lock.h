// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <mutex>

#include "platform/ThreadSafety.h"

namespace qv::platform {

// A critical section: re-entrant for the thread that holds it. Hold it with LockGuard, so
// that the thread-safety analysis can see which fields it guards. The analysis treats it
// as not re-entrant: a function that takes a lock it already holds is refused, and code
// that needs the lock held says so with QV_REQUIRES instead.
class QV_CAPABILITY("mutex") Lock {
  public:
    Lock() = default;
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    void lock() QV_ACQUIRE() { mutex.lock(); }
    void unlock() QV_RELEASE() { mutex.unlock(); }
    bool try_lock() QV_TRY_ACQUIRE(true) { return mutex.try_lock(); }

  private:
    std::recursive_mutex mutex;
};

// Holds a Lock for its lifetime.
class QV_SCOPED_CAPABILITY LockGuard {
  public:
    explicit LockGuard(Lock& held) QV_ACQUIRE(held) : held(held) { held.lock(); }
    ~LockGuard() QV_RELEASE() { held.unlock(); }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;

  private:
    Lock& held;
};

}  // namespace qv::platform
