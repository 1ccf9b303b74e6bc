// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

#include "util/Wipe.h"

namespace qv {

inline constexpr size_t kSecurityCodeDigits = 8;

// The values derived from a security code: its decimal value (the GSM key) and the keys
// of the Y, U and V run counts. All zero for an empty code or a code of zeros. Handed
// down by value from the entry box to the decoders; every copy is wiped when it goes.
struct SecurityCode {
    int32_t codeValue = 0;
    int32_t codeKeyY = 0;
    int32_t codeKeyU = 0;
    int32_t codeKeyV = 0;

    ~SecurityCode() { WipeBytes(this, sizeof *this); }
    bool operator==(const SecurityCode&) const = default;
};

// No code key exceeds this: a digit sum of at most 72, groups XORed or digits ORed below
// 128, plus at most 8 significant and 8 non-zero digits.
inline constexpr int32_t kLargestCodeKey = 143;

// code holds up to 8 ASCII digits; it ends at its first non-digit.
SecurityCode DeriveCodeValues(std::string_view code);

}  // namespace qv
