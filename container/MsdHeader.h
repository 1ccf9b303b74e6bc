// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

#include "container/PacketHeader.h"

namespace qv {

constexpr uint8_t kContentAudio = 0x02;
constexpr uint8_t kContentVideo = 0x04;

// The 71-byte header at offset 0 of a recording; reserved bytes are not kept.
struct MsdHeader {
    static constexpr size_t kSize = 71;

    char magic[3] = {'M', 'S', 'D'};
    // '1' or '2' select the ktp layout; other values define no companion layout.
    char revision = '1';
    uint32_t setupOffset = 0;
    uint32_t packetCount = 0;
    uint32_t durationMs = 0;
    uint8_t contentFlags = 0;
    // Compared as a signed value: only a positive count has setup packets.
    uint32_t setupCount = 0;
    uint32_t setupBytes = 0;
    int32_t resolutionCode = 0;
    uint32_t videoPacketCount = 0;

    bool HasMagic() const { return magic[0] == 'M' && magic[1] == 'S' && magic[2] == 'D'; }
    bool HasCompanionLayout() const { return revision == '1' || revision == '2'; }
    // Audio wins when both kind bits are set; with neither the kind is undecided.
    bool IsAudio() const { return (contentFlags & kContentAudio) != 0; }
    bool IsVideo() const { return !IsAudio() && (contentFlags & kContentVideo) != 0; }
    bool HasSetupPackets() const { return static_cast<int32_t>(setupCount) > 0; }
    uint64_t FirstPacketOffset() const { return kSize + static_cast<uint64_t>(setupBytes); }
    // The most main packets a recording file of fileSize bytes can hold: each takes at
    // least its 44-byte header. A companion listing more is damaged.
    uint64_t MostMainPackets(uint64_t fileSize) const {
        return fileSize > FirstPacketOffset()
                   ? (fileSize - FirstPacketOffset()) / PacketHeader::kSize
                   : 0;
    }
};

// Byte offsets of the fields inside the 71 bytes (shared by the reader and the writer).
namespace msd_header_field {
constexpr size_t kMagic = 0;
constexpr size_t kRevision = 3;
constexpr size_t kSetupOffset = 4;
constexpr size_t kPacketCount = 8;
constexpr size_t kDurationMs = 12;
constexpr size_t kContentFlags = 46;
constexpr size_t kSetupCount = 47;
constexpr size_t kSetupBytes = 51;
constexpr size_t kResolutionCode = 55;
constexpr size_t kVideoPacketCount = 63;
}  // namespace msd_header_field

// Fills header from the 71 bytes field by field; the magic is taken as it stands.
void ParseMsdHeader(std::span<const uint8_t, MsdHeader::kSize> bytes, MsdHeader& header);
// The inverse of ParseMsdHeader; reserved bytes are zero.
void EncodeMsdHeader(const MsdHeader& header, std::span<uint8_t, MsdHeader::kSize> bytes);

// Reads the header at offset 0. False when 71 bytes cannot be read or the magic is not
// "MSD": the file is not a recording.
bool ReadMsdHeader(std::FILE* file, MsdHeader& header);

}  // namespace qv
