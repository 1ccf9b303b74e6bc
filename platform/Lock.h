#pragma once

#include <mutex>

namespace qv::platform {

// A critical section: re-entrant for the thread that holds it. Use with
// std::lock_guard / std::unique_lock, or LockGuard below.
class Lock {
  public:
    Lock() = default;
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    void lock() { mutex.lock(); }
    void unlock() { mutex.unlock(); }
    bool try_lock() { return mutex.try_lock(); }

  private:
    std::recursive_mutex mutex;
};

using LockGuard = std::lock_guard<Lock>;

}  // namespace qv::platform
