// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace qv::platform {

// A kernel-style event: manual-reset events stay set until Reset; auto-reset events
// release one waiter and clear themselves.
class Event {
  public:
    enum class Mode { Manual, Auto };

    explicit Event(Mode mode = Mode::Manual, bool initiallySet = false);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;
    void Wait();
    // Returns true when the event was set within timeoutMs.
    bool WaitFor(uint32_t timeoutMs);
    // Waits up to timeoutMs for a manual-reset event to be clear; true when it is.
    bool WaitForClear(uint32_t timeoutMs);

  private:
    bool ConsumeIfSet();

    const Mode mode;
    mutable std::mutex mutex;  // guards signalled
    std::condition_variable changed;
    bool signalled;
};

}  // namespace qv::platform
