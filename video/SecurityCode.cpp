// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/SecurityCode.h"

#include "util/Wipe.h"

namespace qv {

// Turns the leading digits of a code into its value and three keys, made from the digit sum, the
// XORed digit pairs and the shifted, ORed digits. Leading zeros within the 8 digits change
// nothing: 007 derives the same as 7.
SecurityCode DeriveCodeValues(std::string_view code) {
    int32_t value = 0;
    for (size_t i = 0; i < code.size() && i < kSecurityCodeDigits; ++i) {
        if (code[i] < '0' || code[i] > '9') {
            break;
        }
        value = value * 10 + (code[i] - '0');
    }
    int32_t digits[kSecurityCodeDigits];  // units first
    int32_t rest = value;
    for (int32_t& digit : digits) {
        digit = rest % 10;
        rest /= 10;
    }
    int32_t sum = 0, nonZero = 0, significant = 0, groups = 0, shifted = 0;
    for (int k = 0; k < static_cast<int>(kSecurityCodeDigits); ++k) {
        sum += digits[k];
        if (digits[k] != 0) {
            ++nonZero;
            // k rises, so this ends as the position of the highest non-zero digit.
            significant = k + 1;
        }
        shifted |= digits[k] << (k % 4);
    }
    for (int j = 0; j < 4; ++j) {
        groups ^= 10 * digits[2 * j + 1] + digits[2 * j];
    }
    const int32_t lengthAndCount = significant + nonZero;
    // For 1234 both counts are 4, and the keys are 10 + 8, 46 + 8 and 14 + 8.
    const SecurityCode derived{value, sum + lengthAndCount, groups + lengthAndCount,
                               shifted + lengthAndCount};
    WipeBytes(digits, sizeof digits);
    return derived;
}

}  // namespace qv
