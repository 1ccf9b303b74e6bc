// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

namespace qv {

// A record of the ktp companion: one per packet with a video section (setup packets
// first), in ascending packetOffset order. Revision "1" records are 8 bytes; revision "2"
// records are 16 bytes at resolution code 0 (a continuation slot maskMid, maskHigh
// follows), 8 bytes otherwise.
struct KtpRecord {
    static constexpr uint32_t kSlotSize = 8;

    uint32_t packetOffset = 0;
    // Bits 0 to 7: videoAttributes. Revision "2": bits 8 to 11 the resolution code, bits
    // 12 to 27 the first tile-mask bits.
    uint32_t attributes = 0;
    // Revision "2" at resolution code 0 only; maskMid always has bit 31 set.
    uint32_t maskMid = 0;
    uint32_t maskHigh = 0;

    uint8_t VideoAttributes() const { return static_cast<uint8_t>(attributes); }
    int32_t ResolutionCode() const { return static_cast<int32_t>((attributes >> 8) & 0xF); }
};

// The first word of a continuation slot has this bit set; a record start never has.
constexpr uint32_t kKtpContinuationBit = 0x80000000u;

// Byte offsets of the fields inside a record; the continuation slot starts at kMaskMid.
namespace ktp_record_field {
constexpr uint32_t kPacketOffset = 0;
constexpr uint32_t kAttributes = 4;
constexpr uint32_t kMaskMid = 8;
constexpr uint32_t kMaskHigh = 12;
}  // namespace ktp_record_field

// The packetOffset of every record start after the first setupCount of them (the main
// video packets), in file order; slots whose first word has bit 31 set are skipped. False
// on a read failure, and as soon as there are more than mostOffsets: a file of more
// records than its recording can hold packets is not that recording's, however large.
bool ReadKtpMainOffsets(std::FILE* ktpFile, uint32_t setupCount, uint64_t mostOffsets,
                        std::vector<uint32_t>& offsets);

// Record size in bytes for a recording's revision and resolution code.
uint32_t KtpRecordSize(char revision, int32_t resolutionCode);

// Fills record from the first recordSize bytes (8, or 16 with the continuation slot; an
// 8-byte record has zero mask words). False, record untouched, when recordSize is neither
// or bytes holds fewer.
bool ParseKtpRecord(std::span<const uint8_t> bytes, uint32_t recordSize, KtpRecord& record);
// The inverse of ParseKtpRecord: writes recordSize bytes; false, nothing written, on the
// same conditions.
bool EncodeKtpRecord(const KtpRecord& record, uint32_t recordSize, std::span<uint8_t> bytes);

// Seeks to position and reads exactly one 4-byte word.
bool ReadKtpWord(std::FILE* ktpFile, int64_t position, uint32_t& word);

// Steps position back 8 bytes at a time while the slot's first word has bit 31 set, so it
// ends on a record start; packetOffset is that record's first word. False on a read
// failure or when the step would pass position 0.
bool AlignKtpRecord(std::FILE* ktpFile, int64_t& position, uint32_t& packetOffset);

// Reads the record starting at position: 8 bytes, plus the continuation slot when
// recordSize is 16.
bool ReadKtpRecord(std::FILE* ktpFile, int64_t position, uint32_t recordSize, KtpRecord& record);

// The tiles a revision "2" record codes without reference, one bit per 80 x 60 tile
// numbered row by row; all tiles when the low attribute byte is 21; 0 for an unknown code.
uint64_t TileMask(const KtpRecord& record, int32_t resolutionCode);
// Every tile of the code; 0 for an unknown code.
uint64_t FullTileMask(int32_t resolutionCode);

// Places mask into the record's mask bits for the code (the inverse of TileMask for a
// record whose low attribute byte is not 21); sets maskMid's bit 31 at code 0.
void StoreTileMask(KtpRecord& record, int32_t resolutionCode, uint64_t mask);

}  // namespace qv
