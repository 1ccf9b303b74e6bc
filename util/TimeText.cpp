// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/TimeText.h"

#include <cstdio>

namespace qv {

namespace {

std::string Padded(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*u", digits, value);
    return text;
}

}  // namespace

std::string FormatTime(uint32_t ms) {
    return FormatTime(ms, kTimePattern);
}

std::string FormatTime(uint32_t ms, std::string_view pattern) {
    // Each remainder drops the larger units: 3723004 ms gives "01", "02", "03" and "004".
    const std::string fields[] = {Padded(ms / 3600000u, 2), Padded(ms % 3600000u / 60000u, 2),
                                  Padded(ms % 60000u / 1000u, 2), Padded(ms % 1000u, 3)};
    std::string text;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // A '%' without a digit from 1 to 4 behind it, or at the end of the pattern, is copied as
        // it stands.
        if (pattern[i] == '%' && next >= '1' && next <= '4') {
            text += fields[next - '1'];
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

}  // namespace qv
