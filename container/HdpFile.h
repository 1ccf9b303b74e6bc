// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>

#include "container/MsdHeader.h"

namespace qv {

// One 8-byte record of the hdp companion per packet, in file order: the setupCount setup
// packets first, then main packet i at record setupCount + i.
struct HdpRecord {
    static constexpr uint32_t kSize = 8;

    uint32_t packetOffset = 0;
    uint32_t timeMs = 0;
};

// Byte offsets of the fields inside the 8 bytes (shared by the reader and the writer).
namespace hdp_record_field {
constexpr uint32_t kPacketOffset = 0;
constexpr uint32_t kTimeMs = 4;
}  // namespace hdp_record_field

// Fills record from the first 8 bytes; false, record untouched, when fewer are given.
bool ParseHdpRecord(std::span<const uint8_t> bytes, HdpRecord& record);
// The inverse of ParseHdpRecord; false, nothing written, when bytes holds fewer than 8.
bool EncodeHdpRecord(const HdpRecord& record, std::span<uint8_t> bytes);

// Reads record `record` (at byte 8 x record); false on a failed seek or a short read.
bool ReadHdpRecord(std::FILE* hdpFile, uint64_t record, HdpRecord& out);

// Where playback of a time starts in companion mode.
struct HdpStart {
    // Index of the first record to present.
    uint32_t record = 0;
    // The record before it, or the record itself when it is the first main record: the
    // record counted as last played.
    uint32_t lastPlayedRecord = 0;
    // packetOffset of `record`: where playback reads its first packet.
    uint32_t packetOffset = 0;
};

// Finds the record at which playback of timeMs (at most durationMs) starts: a proportional
// estimate over the main records, then a walk to the first record whose time is at least
// timeMs. False on any failed seek or short read.
bool FindHdpRecordAtTime(std::FILE* hdpFile, const MsdHeader& header, uint32_t timeMs,
                         HdpStart& start);

}  // namespace qv
