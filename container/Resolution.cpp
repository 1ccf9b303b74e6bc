// SPDX-License-Identifier: GPL-3.0-or-later
#include "container/Resolution.h"

namespace qv {

namespace {

// Maps resolution codes to picture sizes by indexing this table and heights back to codes by
// searching it, so a row's position is its code: height 240 gives 1.
constexpr Resolution kResolutions[kResolutionCodeCount] = {
    {640, 480, 8, 8},
    {320, 240, 4, 4},
    {160, 120, 2, 2},
    {80, 60, 1, 1},
};

}  // namespace

Resolution ResolutionOf(int32_t code) {
    return kResolutions[code];
}

int32_t ResolutionCodeForHeight(int32_t height) {
    for (int32_t code = 0; code < kResolutionCodeCount; ++code) {
        if (kResolutions[code].height == height) {
            return code;
        }
    }
    return -1;
}

}  // namespace qv
