// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Event.h"

#include <chrono>

namespace qv::platform {

// Lets threads sleep until a flag is set or cleared; one mutex guards the flag and one condition
// variable serves both kinds of waiter. Set and Reset change the flag under the lock and notify
// after releasing it.
Event::Event(Mode mode, bool initiallySet) : mode(mode), signalled(initiallySet) {}

void Event::Set() {
    {
        std::lock_guard guard(mutex);
        signalled = true;
    }
    if (mode == Mode::Manual) {
        changed.notify_all();
    } else {
        changed.notify_one();
    }
}

void Event::Reset() {
    {
        std::lock_guard guard(mutex);
        signalled = false;
    }
    changed.notify_all();
}

bool Event::IsSet() const {
    std::lock_guard guard(mutex);
    return signalled;
}

// The caller holds the mutex, so that seeing the flag set and clearing it are one step and two
// waiters cannot both take one Auto signal.
bool Event::ConsumeIfSet() {
    if (!signalled) {
        return false;
    }
    if (mode == Mode::Auto) {
        signalled = false;
    }
    return true;
}

void Event::Wait() {
    std::unique_lock guard(mutex);
    changed.wait(guard, [this] { return signalled; });
    ConsumeIfSet();
}

bool Event::WaitFor(uint32_t timeoutMs) {
    std::unique_lock guard(mutex);
    // The predicate is tested before sleeping, so a timeout of 0 just polls.
    if (!changed.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                          [this] { return signalled; })) {
        return false;
    }
    return ConsumeIfSet();
}

bool Event::WaitForClear(uint32_t timeoutMs) {
    std::unique_lock guard(mutex);
    return changed.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                            [this] { return !signalled; });
}

}  // namespace qv::platform
