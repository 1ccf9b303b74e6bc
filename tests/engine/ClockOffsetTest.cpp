// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ClockOffset.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace qv {
namespace {

// Checks how a set of recorded-time and offset pairs is turned into one offset for a given moment,
// and how such pairs are read from text and printed. Entries built here in milliseconds go to the
// interpolation, while specs give the recorded time in milliseconds and the offset in signed
// seconds. Both directions share the millisecond offset, so a parsed value can be interpolated or
// printed without conversion.
ClockOffsetEntry At(uint32_t recordedMs, int64_t offsetMs) {
    ClockOffsetEntry entry;
    entry.recordedMs = recordedMs;
    entry.offsetMs = offsetMs;
    return entry;
}

// Between two entries the offset follows the recorded time linearly; outside them it is
// the nearest entry's, whatever order they were given in.
TEST(ClockOffset, InterpolatesLinearlyInRecordedTime) {
    // The later entry comes first on purpose, so a lookup that relied on the given order would
    // fail. At 15000 a quarter of the way is covered: 110000 + 2000 / 4 = 110500.
    const std::vector<ClockOffsetEntry> drift = {At(60000, 112000), At(0, 110000)};
    const std::vector<ClockOffsetEntry> backwards = {At(1000, -5000), At(3000, -1000)};
    const struct {
        const std::vector<ClockOffsetEntry>* entries;
        uint32_t at;
        int64_t expected;
    } cases[] = {
        {&drift, 0, 110000},       {&drift, 30000, 111000},   {&drift, 15000, 110500},
        {&drift, 60000, 112000},   {&drift, 90000, 112000},   {&backwards, 0, -5000},
        {&backwards, 2000, -3000}, {&backwards, 2500, -2000}, {&backwards, 9000, -1000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClockOffsetAt(*c.entries, c.at), c.expected) << c.at;
    }
    // With no entries the result is empty, which stays distinct from a known offset of zero.
    EXPECT_EQ(ClockOffsetAt({}, 0), std::nullopt);
}

TEST(ClockOffset, ParsesSpecsAndRefusesTheRest) {
    // Seconds become rounded milliseconds: 0.0015 s is 1.5 ms and gives 2. Text after the second
    // colon is kept whole, further colons included. 4294967296 is one more than a uint32_t holds.
    const struct {
        const char* spec;
        bool valid;
        uint32_t recordedMs;
        int64_t offsetMs;
        const char* reference;
    } cases[] = {
        {"0:+110", true, 0, 110000, ""},
        {"60000:-3.5:speaking clock", true, 60000, -3500, "speaking clock"},
        {"5:+0.0015:phone: network", true, 5, 2, "phone: network"},
        {"0:110", false, 0, 0, ""},  // the sign says which way the clock is off
        {":+1", false, 0, 0, ""},
        {"x:+1", false, 0, 0, ""},
        {"4294967296:+1", false, 0, 0, ""},
        {"0:+1e3", false, 0, 0, ""},
        {"0:+", false, 0, 0, ""},
        {"0:+99999999999", false, 0, 0, ""},
        {"-5:+1", false, 0, 0, ""},
    };
    for (const auto& c : cases) {
        const std::optional<ClockOffsetEntry> entry = ParseClockOffsetSpec(c.spec);
        ASSERT_EQ(entry.has_value(), c.valid) << c.spec;
        if (entry) {
            EXPECT_EQ(entry->recordedMs, c.recordedMs) << c.spec;
            EXPECT_EQ(entry->offsetMs, c.offsetMs) << c.spec;
            EXPECT_EQ(entry->reference, c.reference) << c.spec;
        }
    }
    EXPECT_EQ(OffsetText(-3500), "-3.500 s");
    EXPECT_EQ(OffsetText(110000), "+110.000 s");
}

}  // namespace
}  // namespace qv
