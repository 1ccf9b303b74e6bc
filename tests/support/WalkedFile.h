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

}  // namespace qv::test
