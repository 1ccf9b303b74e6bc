// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/SecurityCode.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Checks DeriveCodeValues against fixed results, comparing the number and the three keys one by
// one so that a failure shows which of them is off.
TEST(SecurityCode, DerivesTheValueAndTheThreeKeys) {
    struct Case {
        const char* code;
        SecurityCode expected;
    };
    // Leading zeros leave codeValue unchanged, as "00001234" gives 1234, and a code of five digits
    // is taken as well.
    const Case cases[] = {
        {"", {0, 0, 0, 0}},
        {"00000000", {0, 0, 0, 0}},
        {"12345678", {12345678, 52, 104, 78}},
        {"00001234", {1234, 18, 54, 22}},
        {"10203", {10203, 14, 8, 19}},
        {"99999999", {99999999, 88, 16, 143}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const SecurityCode derived = DeriveCodeValues(c.code);
        EXPECT_EQ(derived.codeValue, c.expected.codeValue);
        EXPECT_EQ(derived.codeKeyY, c.expected.codeKeyY);
        EXPECT_EQ(derived.codeKeyU, c.expected.codeKeyU);
        EXPECT_EQ(derived.codeKeyV, c.expected.codeKeyV);
    }
}

}  // namespace
}  // namespace qv
