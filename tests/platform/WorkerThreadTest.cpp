// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/Clock.h"
#include "platform/Event.h"

namespace qv::platform {
namespace {

// A method that blocks on an event stands in for a thread's work, so each test decides when the
// thread may end. WorkerThread starts that method on an owner object, and Join hands back its
// result, 42, or 0 when the time runs out. The call counter shows how often the method really ran.
struct Owner {
    Event release{Event::Mode::Manual, false};
    std::atomic<int> calls{0};
    int Run() {
        ++calls;
        release.Wait();
        return 42;
    }
};

TEST(WorkerThread, JoinReturnsTheMethodsResultAndForgetsTheHandle) {
    Owner owner;
    WorkerThread worker;
    ASSERT_TRUE(worker.Start(&owner, &Owner::Run));
    EXPECT_TRUE(worker.IsRunning());
    owner.release.Set();
    // A time of 0 has to mean waiting without limit: the thread may still be running here, and its
    // result is expected all the same.
    EXPECT_EQ(worker.Join(0), 42);
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(owner.calls, 1);
}

TEST(WorkerThread, TimedOutJoinKeepsTheHandle) {
    Owner owner;
    WorkerThread worker;
    ASSERT_TRUE(worker.Start(&owner, &Owner::Run));
    // Run is still blocked on release, so these 20 ms must run out.
    EXPECT_EQ(worker.Join(20), 0);
    EXPECT_TRUE(worker.IsRunning());
    owner.release.Set();
    EXPECT_EQ(worker.Join(10000), 42);
    EXPECT_FALSE(worker.IsRunning());
}

TEST(WorkerThread, CanBeStartedAgainAfterItEnded) {
    Owner owner;
    // Set before the first start and never reset, so neither run blocks.
    owner.release.Set();
    WorkerThread worker;
    ASSERT_TRUE(worker.Start(&owner, &Owner::Run));
    EXPECT_EQ(worker.Join(0), 42);
    ASSERT_TRUE(worker.Start(&owner, &Owner::Run));
    EXPECT_EQ(worker.Join(0), 42);
    EXPECT_EQ(owner.calls, 2);
}

TEST(WorkerThread, StartRefusesWhileRunningAndForgetsAnEndedThreadThatWasNeverJoined) {
    Owner owner;
    WorkerThread worker;
    ASSERT_TRUE(worker.Start(&owner, &Owner::Run));
    EXPECT_FALSE(worker.Start(&owner, &Owner::Run));
    owner.release.Set();
    bool restarted = false;
    // Start is refused until the thread has ended, and nothing here joins it, so the call is
    // retried every millisecond or so, up to 10000 times.
    for (int attempt = 0; attempt < 10000 && !restarted; ++attempt) {
        restarted = worker.Start(&owner, &Owner::Run);
        if (!restarted) {
            SleepMs(1);
        }
    }
    EXPECT_TRUE(restarted);
    EXPECT_EQ(worker.Join(0), 42);
    // The refused starts did not run the method.
    EXPECT_EQ(owner.calls, 2);
}

}  // namespace
}  // namespace qv::platform
