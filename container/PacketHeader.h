// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

#include "util/ByteOrder.h"

namespace qv {

// sections bits.
constexpr uint8_t kSectionAux = 0x01;
constexpr uint8_t kSectionAudio = 0x02;
constexpr uint8_t kSectionVideo = 0x04;

// videoAttributes bits.
constexpr uint8_t kVideoInter = 0x80;
constexpr uint8_t kVideoRelative = 0x40;
constexpr uint8_t kTableModeMask = 0x3F;
// tableMode values: tables in this picture only; tables kept for later pictures; kept
// tables used.
constexpr uint8_t kTableModeOwn = 0;
constexpr uint8_t kTableModeKeep = 21;
constexpr uint8_t kTableModeKept = 42;

inline uint8_t TableModeOf(uint8_t videoAttributes) {
    return videoAttributes & kTableModeMask;
}

// audioAttributes bits.
constexpr uint8_t kAudioDelta = 0x01;
constexpr uint8_t kAudioDoubleRate = 0x02;
constexpr uint8_t kAudioGsm = 0x04;
constexpr uint8_t kAudioRate22050 = 0x08;

// The 44-byte header at the start of every packet; reserved bytes are not kept.
struct PacketHeader {
    static constexpr size_t kSize = 44;
    // Every section starts with a prefix of this many bytes that nothing reads.
    static constexpr uint32_t kSectionPrefix = 4;

    char tag[2] = {'P', 'A'};
    uint32_t deltaMs = 0;
    uint16_t captureYear = 0;
    uint8_t captureMonth = 0;
    uint8_t captureDay = 0;
    uint8_t captureHour = 0;
    uint8_t captureMinute = 0;
    uint8_t captureSecond = 0;
    uint8_t sections = 0;
    uint32_t packetSize = 0;
    uint32_t auxLength = 0;
    uint32_t audioLength = 0;
    uint8_t audioAttributes = 0;
    uint32_t videoLength = 0;
    uint16_t videoExtra = 0;
    uint8_t videoAttributes = 0;
    int32_t frameResolution = 0;

    bool HasTag() const { return tag[0] == 'P' && tag[1] == 'A'; }
    bool HasSection(uint8_t sectionBit) const { return (sections & sectionBit) != 0; }
};

// Byte offsets of the fields inside the 44 bytes (shared by the reader and the writer).
namespace packet_header_field {
constexpr size_t kTag = 0;
constexpr size_t kDeltaMs = 6;
constexpr size_t kCaptureYear = 10;
constexpr size_t kCaptureMonth = 12;
constexpr size_t kCaptureDay = 13;
constexpr size_t kCaptureHour = 14;
constexpr size_t kCaptureMinute = 15;
constexpr size_t kCaptureSecond = 16;
constexpr size_t kSections = 17;
constexpr size_t kPacketSize = 18;
constexpr size_t kAuxLength = 22;
constexpr size_t kAudioLength = 26;
constexpr size_t kAudioAttributes = 32;
constexpr size_t kVideoLength = 33;
constexpr size_t kVideoExtra = 37;
constexpr size_t kVideoAttributes = 39;
constexpr size_t kFrameResolution = 40;
}  // namespace packet_header_field

// Inline: the index scan parses one header per packet.
inline void ParsePacketHeader(std::span<const uint8_t, PacketHeader::kSize> bytes,
                              PacketHeader& header) {
    const uint8_t* b = bytes.data();
    header.tag[0] = static_cast<char>(b[packet_header_field::kTag]);
    header.tag[1] = static_cast<char>(b[packet_header_field::kTag + 1]);
    header.deltaMs = LoadU32(b + packet_header_field::kDeltaMs);
    header.captureYear = LoadU16(b + packet_header_field::kCaptureYear);
    header.captureMonth = b[packet_header_field::kCaptureMonth];
    header.captureDay = b[packet_header_field::kCaptureDay];
    header.captureHour = b[packet_header_field::kCaptureHour];
    header.captureMinute = b[packet_header_field::kCaptureMinute];
    header.captureSecond = b[packet_header_field::kCaptureSecond];
    header.sections = b[packet_header_field::kSections];
    header.packetSize = LoadU32(b + packet_header_field::kPacketSize);
    header.auxLength = LoadU32(b + packet_header_field::kAuxLength);
    header.audioLength = LoadU32(b + packet_header_field::kAudioLength);
    header.audioAttributes = b[packet_header_field::kAudioAttributes];
    header.videoLength = LoadU32(b + packet_header_field::kVideoLength);
    header.videoExtra = LoadU16(b + packet_header_field::kVideoExtra);
    header.videoAttributes = b[packet_header_field::kVideoAttributes];
    header.frameResolution = LoadI32(b + packet_header_field::kFrameResolution);
}

// The inverse of ParsePacketHeader; reserved bytes are zero.
void EncodePacketHeader(const PacketHeader& header, std::span<uint8_t, PacketHeader::kSize> bytes);

// Reads the 44 bytes at offset; false on a failed seek or a short read. The tag is not
// tested (see HasTag).
bool ReadPacketHeader(std::FILE* file, uint64_t offset, PacketHeader& header);

// Where a section's content lies, counted from the start of its packet: after the header,
// the aux, audio and video sections follow in that order, each a 4-byte prefix and then
// length - 4 bytes of content.
struct SectionLocation {
    uint64_t contentOffset = 0;
    uint32_t contentLength = 0;
};

// False when the section is absent or its length does not cover its prefix.
bool LocateSection(const PacketHeader& header, uint8_t sectionBit, SectionLocation& location);

}  // namespace qv
