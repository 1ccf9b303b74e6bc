#include "container/PacketWalk.h"

namespace qv {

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
    }
    return "unknown";
}

PacketStatus ReadWalkedPacket(BufferedReader& reader, uint64_t offset, PacketHeader& header) {
    uint8_t bytes[PacketHeader::kSize];
    if (!reader.ReadExactly(offset, bytes, sizeof bytes)) {
        return PacketStatus::kShortHeader;
    }
    ParsePacketHeader(bytes, header);
    if (!header.HasTag()) {
        return PacketStatus::kBadTag;
    }
    if (header.packetSize < PacketHeader::kSize) {
        return PacketStatus::kTooSmall;
    }
    return PacketStatus::kOk;
}

}  // namespace qv
