// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "container/MsdHeader.h"

namespace qv {

// The table records are filled whole by Build; they carry no default values so that the
// tables of a long recording are not written twice.
struct PacketEntry {
    uint32_t fileOffset;
    // 0 for the first main packet, else the previous entry's timeMs + deltaMs (wrapping).
    uint32_t timeMs;
    // 0 for the first main packet.
    uint32_t deltaMs;
    uint8_t sections;
    // Index in the video table; meaningful only when sections has the video bit (0 else).
    uint32_t videoOrdinal;
};

struct VideoEntry {
    // Index in the packet table of this video packet.
    uint32_t packetIndex;
    // Latest video packet up to and including this one whose relative bit is clear, or -1.
    int32_t lastIndependent;
    // Latest video packet up to and including this one whose tableMode is not 42, or -1.
    int32_t lastTableSource;
};

// The index of a recording opened without companions, built by walking every packet
// header once.
class RecordingIndex {
  public:
    // Scans the recording at path. On success header.packetCount and
    // header.videoPacketCount may have been lowered (a packet ending past 2 GiB ends the
    // scan). Fails on a recording that cannot be opened, a setup or main packet that
    // cannot be read whole or lacks the "PA" tag, a packet smaller than its header, more
    // video packets than the header announces, or tables larger than the file can hold.
    bool Build(const std::string& path, MsdHeader& header);
    void Release();

    // The first main packet whose time is at least timeMs, or -1.
    int32_t FindPacketAtTime(uint32_t timeMs) const;
    // The video ordinal whose reference chain must be decoded before playback can start at
    // packet, or -1 when nothing needs preparing.
    int32_t VideoOrdinalToPrepare(uint32_t packet) const;

    uint32_t PacketCount() const { return packetCount; }
    uint32_t VideoPacketCount() const { return videoCount; }
    std::span<const PacketEntry> Packets() const { return {packets.get(), packetCount}; }
    std::span<const VideoEntry> Videos() const { return {videos.get(), videoCount}; }
    // Index of the last packet with a video section (0 when there is none).
    uint32_t LastVideoPacket() const { return lastVideoPacket; }

  private:
    void AddVideoEntry(uint32_t packet, uint8_t videoAttributes);

    std::unique_ptr<PacketEntry[]> packets;
    std::unique_ptr<VideoEntry[]> videos;
    uint32_t packetCount = 0;
    uint32_t videoCount = 0;
    uint32_t lastVideoPacket = 0;
    // contentFlags has the video bit (also when the audio bit is set).
    bool isVideoRecording = false;
};

}  // namespace qv
