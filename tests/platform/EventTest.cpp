#include "platform/Event.h"

#include <gtest/gtest.h>

#include <thread>

namespace qv::platform {
namespace {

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
    EXPECT_TRUE(event.IsSet());
}

}  // namespace
}  // namespace qv::platform
