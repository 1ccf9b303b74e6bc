// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/Wipe.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

TEST(WipeTest, StringBufferIsZeroedToItsCapacity) {
    struct Case {
        const char* name;
        std::string text;
        size_t keep;  // shortened to this before the wipe: the rest lies beyond its size
    };
    Case cases[] = {
        {"in place", "12345678", 8},
        {"on the heap", std::string(100, '7'), 100},
        {"shortened", std::string(100, '7'), 3},
    };
    for (Case& c : cases) {
        c.text.resize(c.keep);
        const char* buffer = c.text.data();
        const size_t capacity = c.text.capacity();
        WipeString(c.text);
        EXPECT_TRUE(c.text.empty()) << c.name;
        ASSERT_EQ(c.text.data(), buffer) << c.name;  // the same buffer, not a new one
        for (size_t i = 0; i < capacity; ++i) {
            ASSERT_EQ(buffer[i], '\0') << c.name << " at " << i;
        }
    }
}

}  // namespace
}  // namespace qv
