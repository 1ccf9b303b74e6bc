// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "container/MsdHeader.h"
#include "container/PacketHeader.h"
#include "util/BufferedReader.h"

namespace qv {

// Packet offsets are signed 32-bit in the player: a packet that ends past this offset
// ends the main walk after it.
constexpr uint64_t kLastPacketOffset = 0x7FFFFFFF;

enum class PacketStatus {
    kOk,
    kShortHeader,  // fewer than 44 bytes at the offset
    kBadTag,       // the first two bytes are not "PA"
    kTooSmall,     // packetSize smaller than the header: the walk could not advance
    kPastLimit,    // the packet would start past 2 GiB
};

const char* DescribePacketStatus(PacketStatus status);

enum class PacketArea { kSetup, kMain };

struct WalkedPacket {
    bool setup = false;
    // Index within its area.
    uint32_t index = 0;
    uint64_t offset = 0;
    // Main packets: 0 for the first, then the previous time + deltaMs (wrapping). Setup
    // packets: 0.
    uint32_t timeMs = 0;
    PacketHeader header;
};

struct WalkEnd {
    // Why the walk ended early; kOk when it walked every packet, stopped at the 2 GiB
    // limit or was stopped by its visitor.
    PacketStatus problem = PacketStatus::kOk;
    // Where the problem lies, else where the packet after the last walked one starts.
    uint64_t offset = 0;
    uint32_t walked = 0;
    // Main area: the last walked packet ends past 2 GiB, which ends the walk.
    bool stoppedAtLimit = false;
    bool stoppedByVisitor = false;
};

// The setup packets a header announces (its count is compared as a signed value).
inline uint32_t SetupPacketCount(const MsdHeader& header) {
    return header.HasSetupPackets() ? header.setupCount : 0;
}

// Packets of at least this size are far apart for the reader: a refill of its whole buffer
// would hold only a few headers among sections no one looks at.
constexpr uint32_t kLargePacket = BufferedReader::kDefaultCapacity / 8;

// What a refill reads, by which of the last two packets were large (bit 0 the last): the
// whole buffer after small packets; the header alone after large ones; after a large and
// a small one (pictures with sound between them) a page, which holds the small packet's
// header and often the next one's.
inline size_t ReadAheadAfter(uint32_t recentLarge) {
    switch (recentLarge) {
        case 0:
            return BufferedReader::kDefaultCapacity;
        case 3:
            return PacketHeader::kSize;
        default:
            return 4096;
    }
}

// Walks `count` packet headers from `start` through reader, skipping the sections, and
// hands each to visit(const WalkedPacket&), which returns false to stop. Every visited
// packet has the "PA" tag and is at least a header long. A template, so the index scan
// pays only for the header fields it uses; the reader is a BufferedReader or has its Peek.
template <class Reader, class Visit>
WalkEnd WalkPackets(Reader& reader, PacketArea area, uint64_t start, uint32_t count,
                    Visit&& visit) {
    const bool main = area == PacketArea::kMain;
    WalkEnd end;
    end.offset = start;
    WalkedPacket packet;
    packet.setup = !main;
    uint32_t timeMs = 0;
    // Large packets seen among the last two: the next header is probably far too.
    uint32_t recentLarge = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (main && end.offset > kLastPacketOffset) {
            end.problem = PacketStatus::kPastLimit;
            return end;
        }
        const uint8_t* bytes =
            reader.Peek(end.offset, PacketHeader::kSize, ReadAheadAfter(recentLarge));
        if (bytes == nullptr) {
            end.problem = PacketStatus::kShortHeader;
            return end;
        }
        // Tested on the bytes: reading the tag back from the fresh byte stores of the
        // parsed header would stall store-to-load forwarding on every packet.
        if (bytes[0] != 'P' || bytes[1] != 'A') {
            end.problem = PacketStatus::kBadTag;
            return end;
        }
        ParsePacketHeader(std::span<const uint8_t, PacketHeader::kSize>(bytes, PacketHeader::kSize),
                          packet.header);
        if (packet.header.packetSize < PacketHeader::kSize) {
            end.problem = PacketStatus::kTooSmall;
            return end;
        }
        timeMs = main && i > 0 ? timeMs + packet.header.deltaMs : 0;
        packet.index = i;
        packet.offset = end.offset;
        packet.timeMs = timeMs;
        if (!visit(static_cast<const WalkedPacket&>(packet))) {
            end.stoppedByVisitor = true;
            return end;
        }
        end.walked = i + 1;
        end.offset += packet.header.packetSize;
        recentLarge =
            ((recentLarge << 1) | (packet.header.packetSize >= kLargePacket ? 1u : 0u)) & 3u;
        if (main && end.offset > kLastPacketOffset) {
            end.stoppedAtLimit = true;
            return end;
        }
    }
    return end;
}

}  // namespace qv
