// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NewestRequestThread.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <mutex>
#include <utility>
#include <vector>

#include "platform/Event.h"

namespace qv::platform {
namespace {

// Records the requests carried out; the first one waits until the test lets it go.
struct Carried {
    Event entered{Event::Mode::Manual, false};
    Event release{Event::Mode::Manual, false};
    std::mutex mutex;  // guards requests and nice
    std::vector<int> requests;
    int nice = 0;

    void Carry(int request) {
        entered.Set();
        release.Wait();
        std::lock_guard guard(mutex);
        requests.push_back(request);
        nice = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
    }
};

bool Replace(NewestRequestThread<int>& thread, int request) {
    return thread.Ask([&](std::optional<int>& pending) {
        const bool replaced = pending.has_value();
        pending = request;
        return replaced;
    });
}

void WaitIdle(const NewestRequestThread<int>& thread) {
    Event never{Event::Mode::Manual, false};
    while (!thread.Idle()) {
        never.WaitFor(1);
    }
}

// While the first request is carried out the second waits and the third replaces it: the
// thread carries out the first and the third, on the priority asked for, which is below the
// process's whatever nice value the process was started with.
TEST(NewestRequestThread, ARequestNotYetTakenIsReplaced) {
    Carried carried;
    const int processNice = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    NewestRequestThread<int> thread([&](const int& request) { carried.Carry(request); },
                                    ThreadPriority::kBackground);
    EXPECT_FALSE(Replace(thread, 1));
    ASSERT_TRUE(carried.entered.WaitFor(60000));
    EXPECT_FALSE(Replace(thread, 2));
    EXPECT_TRUE(Replace(thread, 3));
    EXPECT_FALSE(thread.Idle());
    carried.release.Set();
    WaitIdle(thread);
    std::lock_guard guard(carried.mutex);
    EXPECT_EQ(carried.requests, (std::vector<int>{1, 3}));
    EXPECT_EQ(carried.nice, BackgroundNice(processNice));
}

TEST(NewestRequestThread, ABackgroundThreadIsAStepBelowTheProcessAndNeverPastTheLowest) {
    const std::pair<int, int> cases[] = {{0, 10}, {5, 15}, {-5, 5}, {9, 19}, {10, 19}, {19, 19}};
    for (const auto& [process, background] : cases) {
        EXPECT_EQ(BackgroundNice(process), background) << process;
    }
}

// Run waits for its job, which goes before a request waiting; Stop drops what is left.
TEST(NewestRequestThread, RunGoesFirstAndIsWaitedFor) {
    std::vector<int> order;
    NewestRequestThread<int> thread([&](const int& request) { order.push_back(request); });
    thread.Run([&] {
        // The thread is busy here: the request waits behind this job.
        Replace(thread, 7);
        order.push_back(0);
    });
    WaitIdle(thread);
    EXPECT_EQ(order, (std::vector<int>{0, 7}));
    thread.Stop();
    Replace(thread, 8);
    thread.Run([&] { order.push_back(9); });
    EXPECT_EQ(order, (std::vector<int>{0, 7}));
}

}  // namespace
}  // namespace qv::platform
