#pragma once

#include <cstdint>

#include "container/PacketHeader.h"
#include "util/BufferedReader.h"

namespace qv {

// Packet offsets are signed 32-bit in the player: a packet that ends past this offset
// ends every walk after it.
constexpr uint64_t kLastPacketOffset = 0x7FFFFFFF;

enum class PacketStatus {
    kOk,
    kShortHeader,  // fewer than 44 bytes at the offset
    kBadTag,       // the first two bytes are not "PA"
    kTooSmall,     // packetSize smaller than the header: the walk could not advance
};

const char* DescribePacketStatus(PacketStatus status);

// Reads and checks the header of one walked packet (setup or main).
PacketStatus ReadWalkedPacket(BufferedReader& reader, uint64_t offset, PacketHeader& header);

// Where the packet after one at offset starts.
inline uint64_t NextPacketOffset(uint64_t offset, const PacketHeader& header) {
    return offset + header.packetSize;
}

}  // namespace qv
