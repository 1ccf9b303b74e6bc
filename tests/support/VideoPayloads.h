// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "container/MsdHeader.h"
#include "container/PacketHeader.h"
#include "container/PacketWalk.h"
#include "util/File.h"

namespace qv::test {

// Gathers the coded video of a recording, one entry for each packet with a video section. The file
// header gives the start and count of two walks, setup area then main area, and one callback
// serves both. The callback reads each payload from the place its packet header names.
struct VideoPayload {
    bool setup = false;
    uint8_t videoAttributes = 0;
    std::vector<uint8_t> payload;
};

// The video sections of a recording in file order, setup packets first; empty when the
// file cannot be walked.
inline std::vector<VideoPayload> ReadVideoPayloads(const std::string& path) {
    std::vector<VideoPayload> payloads;
    File file;
    MsdHeader header;
    if (!file.Open(path) || !ReadMsdHeader(file.Get(), header)) {
        return payloads;
    }
    BufferedReader reader(file.Get());
    bool read = true;
    const auto collect = [&](const WalkedPacket& packet) {
        SectionLocation video;
        // Packets without video are passed over without ending the walk.
        if (!LocateSection(packet.header, kSectionVideo, video)) {
            return true;
        }
        VideoPayload entry{packet.setup, packet.header.videoAttributes,
                           std::vector<uint8_t>(video.contentLength)};
        // A failed read ends this walk, keeps the main one from starting and empties the result,
        // so callers do not get half a list.
        read = ReadExactlyAt(file.Get(), packet.offset + video.contentOffset, entry.payload.data(),
                             entry.payload.size());
        payloads.push_back(std::move(entry));
        return read;
    };
    WalkPackets(reader, PacketArea::kSetup, MsdHeader::kSize, SetupPacketCount(header), collect);
    if (read) {
        WalkPackets(reader, PacketArea::kMain, header.FirstPacketOffset(), header.packetCount,
                    collect);
    }
    if (!read) {
        return {};
    }
    return payloads;
}

}  // namespace qv::test
