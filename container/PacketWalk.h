#pragma once

#include <cstdint>
#include <cstdio>

#include "container/MsdHeader.h"
#include "container/PacketHeader.h"
#include "util/BufferedReader.h"

namespace qv {

// Packet offsets are signed 32-bit in the player: a packet that ends past this offset
// ends the walk after it.
constexpr uint64_t kLastPacketOffset = 0x7FFFFFFF;

enum class PacketStatus {
    kOk,
    kShortHeader,  // fewer than 44 bytes at the offset
    kBadTag,       // the first two bytes are not "PA"
    kTooSmall,     // packetSize smaller than the header: the walk could not advance
    kPastLimit,    // the packet would start past 2 GiB
};

const char* DescribePacketStatus(PacketStatus status);

struct WalkedPacket {
    bool setup = false;
    // Index within its area (setup or main).
    uint32_t index = 0;
    uint64_t offset = 0;
    // Main packets: 0 for the first, then the previous time + deltaMs (wrapping). Setup
    // packets: 0.
    uint32_t timeMs = 0;
    PacketHeader header;
};

// Walks the packet headers of a recording in file order, the setupCount setup packets from
// offset 71, then the packetCount main packets from 71 + setupBytes, reading through one
// buffer and skipping the sections. Every walked packet has the "PA" tag and is at least a
// header long.
class PacketWalker {
  public:
    PacketWalker(std::FILE* file, const MsdHeader& header);

    // The next packet; false at the end of the walk or at a packet that cannot be walked
    // (see Problem).
    bool Next(WalkedPacket& packet);

    // Why the walk ended early, and at which offset; kOk when every announced packet was
    // walked or the walk stopped at the 2 GiB limit.
    PacketStatus Problem() const { return problem; }
    uint64_t ProblemOffset() const { return offset; }
    // The main walk ended after a packet that ends past 2 GiB (also when it was the last).
    bool StoppedAtLimit() const { return stoppedAtLimit; }

  private:
    bool Fail(PacketStatus status);

    BufferedReader reader;
    uint32_t setupLeft;
    uint32_t mainLeft;
    uint64_t mainStart;
    uint64_t offset = MsdHeader::kSize;
    uint32_t setupIndex = 0;
    uint32_t mainIndex = 0;
    uint32_t timeMs = 0;
    bool inMain = false;
    bool stoppedAtLimit = false;
    PacketStatus problem = PacketStatus::kOk;
};

}  // namespace qv
