// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "container/MsdHeader.h"
#include "container/PacketWalk.h"
#include "util/BufferedReader.h"
#include "util/File.h"

namespace qv::test {

// The main packets of a recording as the walk finds them.
inline std::vector<WalkedPacket> MainPackets(const std::string& path) {
    std::vector<WalkedPacket> packets;
    File file;
    MsdHeader header;
    if (!file.Open(path) || !ReadMsdHeader(file.Get(), header)) {
        return packets;
    }
    BufferedReader reader(file.Get());
    WalkPackets(reader, PacketArea::kMain, header.FirstPacketOffset(), header.packetCount,
                [&](const WalkedPacket& packet) {
                    packets.push_back(packet);
                    return true;
                });
    return packets;
}

// Writes bytes over a file's own at offset, to damage it.
inline void Overwrite(const std::string& path, uint64_t offset, const std::string& bytes) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline bool IsPlainKey(const WalkedPacket& packet) {
    return packet.header.HasSection(kSectionVideo) &&
           (packet.header.videoAttributes & (kVideoInter | kVideoRelative)) == 0;
}

// The n-th plain key picture after the first; nullptr when there is none.
inline const WalkedPacket* NthLaterKey(const std::vector<WalkedPacket>& packets, int n) {
    int seen = -1;
    for (const WalkedPacket& packet : packets) {
        if (IsPlainKey(packet) && seen++ == n - 1 && seen > 0) {
            return &packet;
        }
    }
    return nullptr;
}

}  // namespace qv::test
