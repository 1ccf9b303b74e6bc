// SPDX-License-Identifier: GPL-3.0-or-later
#include "container/PacketWalk.h"

namespace qv {

// Turns the status that ended a packet walk into the fixed phrase the recording checks put after a
// packet's number; a value outside the enumerators falls through the switch to "unknown".
const char* DescribePacketStatus(PacketStatus status) {
    switch (status) {
        case PacketStatus::kOk:
            return "ok";
        case PacketStatus::kShortHeader:
            return "truncated packet header";
        case PacketStatus::kBadTag:
            return "packet tag is not \"PA\"";
        case PacketStatus::kTooSmall:
            return "packetSize smaller than the 44-byte packet header";
        case PacketStatus::kPastLimit:
            return "packet starts past 2 GiB";
    }
    return "unknown";
}

}  // namespace qv
