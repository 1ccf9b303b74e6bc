// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "jobs/JobObserver.h"

namespace qv {

// One job of jobs/ on a thread of its own, so that the window never waits for it: the
// window polls its count and whether it is over, and may cancel it. Start, Cancel, Join
// and the getters belong to the UI thread; the observer's calls come from the job.
class WindowJob : public JobObserver {
  public:
    using Work = std::function<bool(JobObserver& observer)>;

    WindowJob() = default;
    WindowJob(const WindowJob&) = delete;
    WindowJob& operator=(const WindowJob&) = delete;
    // Cancels a job still running and waits for it.
    ~WindowJob() override;

    // Runs work on the job's thread; its result is Succeeded() once Over().
    void Start(Work work);
    void Cancel() { cancelled = true; }
    bool Running() const { return thread.joinable() && !over; }
    bool Over() const { return over; }
    // After Over: waits for the thread to end.
    void Join();
    bool Succeeded() const { return succeeded; }

    uint64_t Done() const { return done; }
    uint64_t Total() const { return total; }
    // How many stretches of counting have begun (an export counts its pictures, then
    // those of the verify for its report).
    int Stretches() const { return stretches; }
    // Every line said so far; the last is a failure's reason.
    std::vector<std::string> Lines() const;

    // JobObserver, from the job's thread (Cancelled from any).
    void BeginCount(const char* unit, uint64_t count) override;
    void Count(uint64_t count) override { done = count; }
    void Say(const std::string& text) override;
    bool Cancelled() const override { return cancelled; }

  private:
    std::thread thread;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> over{false};
    std::atomic<bool> succeeded{false};
    std::atomic<uint64_t> done{0};
    std::atomic<uint64_t> total{0};
    std::atomic<int> stretches{0};
    mutable std::mutex linesLock;  // guards lines
    std::vector<std::string> lines;
};

}  // namespace qv
