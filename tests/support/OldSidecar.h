// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

namespace qv::test {

// The "activity" section as earlier versions wrote it into the sidecar, for `pictures`
// pictures, with figures as wide as a long recording's (interleaved sound puts the packets
// far apart): about 30 bytes a picture.
inline std::string OldActivitySection(size_t pictures) {
    std::string packets, times, shown, changed, mean;
    for (size_t i = 0; i < pictures; ++i) {
        const char* comma = i == 0 ? "" : ",";
        packets += comma + std::to_string(1000000 + 3 * i);
        times += comma + std::to_string(40 * i);
        shown += comma + std::string("1");
        changed += comma + std::to_string(1000 + i % 9000);
        mean += comma + std::to_string(100000 + i % 150000);
    }
    return "{\"version\":2,\"blockMean\":8,\"packets\":[" + packets + "],\"timesMs\":[" + times +
           "],\"shown\":[" + shown + "],\"changed\":[" + changed + "],\"mean\":[" + mean + "]}";
}

}  // namespace qv::test
