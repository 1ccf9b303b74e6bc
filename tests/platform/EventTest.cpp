// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Event.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace qv::platform {
namespace {

// Checks the two reset modes of Event and its waits, on one thread and between two. A manual event
// lets every wait through until Reset, while an automatic one is cleared by the wait it releases.
// WaitForClear waits for the opposite state, and the timed waits return false when their time runs
// out.
TEST(Event, ManualResetStaysSetUntilReset) {
    Event event(Event::Mode::Manual, false);
    EXPECT_FALSE(event.WaitFor(1));
    event.Set();
    EXPECT_TRUE(event.WaitFor(1));
    EXPECT_TRUE(event.WaitFor(1));
    EXPECT_TRUE(event.IsSet());
    event.Reset();
    EXPECT_FALSE(event.IsSet());
    EXPECT_FALSE(event.WaitFor(1));
}

TEST(Event, AutoResetReleasesOneWaitAndClears) {
    Event event(Event::Mode::Auto, true);
    EXPECT_TRUE(event.WaitFor(1));
    EXPECT_FALSE(event.IsSet());
    EXPECT_FALSE(event.WaitFor(1));
}

TEST(Event, WakesAWaiterOnAnotherThread) {
    Event event;
    std::thread setter([&] { event.Set(); });
    event.Wait();
    setter.join();
    // Still set after Wait has returned, so an event built without arguments behaves as a manual
    // one.
    EXPECT_TRUE(event.IsSet());
}

TEST(Event, WaitForClearReturnsWhenAnotherThreadResets) {
    Event event(Event::Mode::Manual, false);
    EXPECT_TRUE(event.WaitForClear(0));
    event.Set();
    EXPECT_FALSE(event.WaitForClear(1));
    // Far longer than the reset takes: a waiter that only woke at its time-out fails.
    std::thread resetter([&] { event.Reset(); });
    const auto begun = std::chrono::steady_clock::now();
    EXPECT_TRUE(event.WaitForClear(60000));
    resetter.join();
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(30));
}

}  // namespace
}  // namespace qv::platform
