// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/ThreadPriority.h"

namespace qv::platform {

// A thread of its own that carries out the newest request handed to it: a request not yet
// taken is replaced (or merged into) by the next, so a consumer that cannot keep up skips
// requests instead of falling behind. Jobs handed to Run go first and are waited for. The
// owner calls Stop before anything Carry uses goes away.
template <class Request>
class NewestRequestThread {
  public:
    // Runs on the thread, for each request taken.
    using Carry = std::function<void(const Request&)>;

    explicit NewestRequestThread(Carry carry, ThreadPriority priority = ThreadPriority::kNormal)
        : carry(std::move(carry)), thread([this, priority] { Loop(priority); }) {}
    ~NewestRequestThread() { Stop(); }
    NewestRequestThread(const NewestRequestThread&) = delete;
    NewestRequestThread& operator=(const NewestRequestThread&) = delete;

    // Runs work on the thread before any request still waiting, and waits for it.
    void Run(const std::function<void()>& work) {
        std::unique_lock<std::mutex> lock(mutex);
        if (quit) {
            return;
        }
        job = &work;
        wake.notify_all();
        wake.wait(lock, [this] { return job == nullptr; });
    }

    // Hands `change` the request waiting (nullopt: none) to replace or amend, under the
    // lock; returns what it returns.
    template <class Change>
    auto Ask(Change&& change) {
        struct Notify {
            std::condition_variable& wake;
            ~Notify() { wake.notify_all(); }
        } notify{wake};
        std::lock_guard<std::mutex> guard(mutex);
        return change(pending);
    }

    // No request waits and none is being carried out.
    bool Idle() const {
        std::lock_guard<std::mutex> guard(mutex);
        return !pending && !busy && job == nullptr;
    }

    // Ends the thread once the request it carries out is done; requests left are dropped.
    void Stop() {
        {
            std::lock_guard<std::mutex> guard(mutex);
            quit = true;
        }
        wake.notify_all();
        if (thread.joinable()) {
            thread.join();
        }
    }

  private:
    void Loop(ThreadPriority priority) {
        LowerThisThread(priority);
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return quit || job != nullptr || pending; });
            if (quit) {
                break;
            }
            busy = true;
            if (job != nullptr) {
                const std::function<void()>* work = job;
                lock.unlock();
                (*work)();
                lock.lock();
                job = nullptr;
                wake.notify_all();
            } else {
                const Request request = std::move(*pending);
                pending.reset();
                lock.unlock();
                carry(request);
                lock.lock();
            }
            busy = false;
        }
        // A Run still waiting is let go.
        job = nullptr;
        wake.notify_all();
    }

    const Carry carry;
    mutable std::mutex mutex;  // guards everything below
    std::condition_variable wake;
    const std::function<void()>* job = nullptr;
    std::optional<Request> pending;
    bool busy = false;
    bool quit = false;
    // Declared last: started when everything above exists.
    std::thread thread;
};

}  // namespace qv::platform
