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
        case PacketStatus::kPastLimit:
            return "packet starts past 2 GiB";
    }
    return "unknown";
}

PacketWalker::PacketWalker(std::FILE* file, const MsdHeader& header)
    : reader(file),
      setupLeft(header.HasSetupPackets() ? header.setupCount : 0),
      mainLeft(header.packetCount),
      mainStart(header.FirstPacketOffset()) {}

bool PacketWalker::Fail(PacketStatus status) {
    problem = status;
    setupLeft = 0;
    mainLeft = 0;
    return false;
}

bool PacketWalker::Next(WalkedPacket& packet) {
    if (setupLeft == 0 && !inMain) {
        inMain = true;
        offset = mainStart;
    }
    uint32_t& left = inMain ? mainLeft : setupLeft;
    if (left == 0) {
        return false;
    }
    if (inMain && offset > kLastPacketOffset) {
        return Fail(PacketStatus::kPastLimit);
    }
    const uint8_t* bytes = reader.Peek(offset, PacketHeader::kSize);
    if (bytes == nullptr) {
        return Fail(PacketStatus::kShortHeader);
    }
    ParsePacketHeader(std::span<const uint8_t, PacketHeader::kSize>(bytes, PacketHeader::kSize),
                      packet.header);
    if (!packet.header.HasTag()) {
        return Fail(PacketStatus::kBadTag);
    }
    if (packet.header.packetSize < PacketHeader::kSize) {
        return Fail(PacketStatus::kTooSmall);
    }
    packet.setup = !inMain;
    packet.offset = offset;
    if (inMain) {
        timeMs = mainIndex == 0 ? 0 : timeMs + packet.header.deltaMs;
        packet.index = mainIndex++;
        packet.timeMs = timeMs;
    } else {
        packet.index = setupIndex++;
        packet.timeMs = 0;
    }
    --left;
    offset += packet.header.packetSize;
    if (inMain && offset > kLastPacketOffset) {
        stoppedAtLimit = true;
        mainLeft = 0;
    }
    return true;
}

}  // namespace qv
