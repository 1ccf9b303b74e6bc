// SPDX-License-Identifier: GPL-3.0-or-later
#include "container/KtpFile.h"

#include "container/PacketHeader.h"
#include "container/Resolution.h"
#include "util/BufferedReader.h"
#include "util/ByteOrder.h"
#include "util/File.h"

namespace qv {

namespace {

namespace field = ktp_record_field;

// TileMask and StoreTileMask both use this shift and must agree on it.
constexpr uint32_t kFirstMaskShift = 12;

// Parsing and encoding both ask this before touching any data. A recordSize of 12 is refused even
// when 16 bytes are available.
bool FitsKtpRecord(size_t available, uint32_t recordSize) {
    return (recordSize == KtpRecord::kSlotSize || recordSize == 2 * KtpRecord::kSlotSize) &&
           available >= recordSize;
}

}  // namespace

// Goes slot by slot and tells record starts by the continuation bit, so it needs no record size.
// After a failed read offsets may hold a partial list; use it only on true.
bool ReadKtpMainOffsets(std::FILE* ktpFile, uint32_t setupCount, uint64_t mostOffsets,
                        std::vector<uint32_t>& offsets) {
    offsets.clear();
    uint64_t size = 0;
    if (!SizeOfOpenFile(ktpFile, size)) {
        return false;
    }
    BufferedReader reader(ktpFile);
    uint32_t starts = 0;
    // A tail shorter than a slot is ignored: a size of 20 gives slots at 0 and 8.
    for (uint64_t at = 0; at + KtpRecord::kSlotSize <= size; at += KtpRecord::kSlotSize) {
        const uint8_t* slot = reader.Peek(at, KtpRecord::kSlotSize);
        if (slot == nullptr) {
            return false;
        }
        const uint32_t word = LoadU32(slot);
        // The continuation test comes first so that such slots are not counted as starts. With
        // setupCount 2, the third start is the first one kept.
        if ((word & kKtpContinuationBit) != 0 || starts++ < setupCount) {
            continue;
        }
        // Tested before adding, so exactly mostOffsets entries still succeed.
        if (offsets.size() == mostOffsets) {
            offsets.clear();
            return false;
        }
        offsets.push_back(word);
    }
    return true;
}

// An undefined revision also yields 8; MsdHeader::HasCompanionLayout is what tells those apart.
uint32_t KtpRecordSize(char revision, int32_t resolutionCode) {
    return revision == '2' && resolutionCode == 0 ? 2 * KtpRecord::kSlotSize : KtpRecord::kSlotSize;
}

bool ParseKtpRecord(std::span<const uint8_t> bytes, uint32_t recordSize, KtpRecord& record) {
    if (!FitsKtpRecord(bytes.size(), recordSize)) {
        return false;
    }
    const uint8_t* b = bytes.data();
    const bool continued = recordSize > KtpRecord::kSlotSize;
    record.packetOffset = LoadU32(b + field::kPacketOffset);
    record.attributes = LoadU32(b + field::kAttributes);
    // Zeroed for short records so that a reused record does not keep an earlier mask.
    record.maskMid = continued ? LoadU32(b + field::kMaskMid) : 0;
    record.maskHigh = continued ? LoadU32(b + field::kMaskHigh) : 0;
    return true;
}

bool EncodeKtpRecord(const KtpRecord& record, uint32_t recordSize, std::span<uint8_t> bytes) {
    if (!FitsKtpRecord(bytes.size(), recordSize)) {
        return false;
    }
    uint8_t* b = bytes.data();
    StoreU32(b + field::kPacketOffset, record.packetOffset);
    StoreU32(b + field::kAttributes, record.attributes);
    if (recordSize > KtpRecord::kSlotSize) {
        StoreU32(b + field::kMaskMid, record.maskMid);
        StoreU32(b + field::kMaskHigh, record.maskHigh);
    }
    return true;
}

// The position is signed so that one stepped back below 0 is refused here, before the cast would
// turn it into a huge offset.
bool ReadKtpWord(std::FILE* ktpFile, int64_t position, uint32_t& word) {
    uint8_t bytes[4];
    if (position < 0 || !ReadExactlyAt(ktpFile, static_cast<uint64_t>(position), bytes, 4)) {
        return false;
    }
    word = LoadU32(bytes);
    return true;
}

// Expects a position on a slot boundary. With 16-byte records, 24 is a continuation slot, so it
// steps back to 16 and returns the word there. On failure position may already have moved.
bool AlignKtpRecord(std::FILE* ktpFile, int64_t& position, uint32_t& packetOffset) {
    uint32_t word = 0;
    if (!ReadKtpWord(ktpFile, position, word)) {
        return false;
    }
    while ((word & kKtpContinuationBit) != 0) {
        if (position == 0) {
            return false;
        }
        position -= KtpRecord::kSlotSize;
        if (!ReadKtpWord(ktpFile, position, word)) {
            return false;
        }
    }
    packetOffset = word;
    return true;
}

bool ReadKtpRecord(std::FILE* ktpFile, int64_t position, uint32_t recordSize, KtpRecord& record) {
    uint8_t bytes[2 * KtpRecord::kSlotSize];
    // Any size above 8 is read as 16 and the rest as 8, so the parser always gets a size it
    // accepts.
    const uint32_t size = recordSize > KtpRecord::kSlotSize ? sizeof bytes : KtpRecord::kSlotSize;
    return position >= 0 && ReadExactlyAt(ktpFile, static_cast<uint64_t>(position), bytes, size) &&
           ParseKtpRecord(bytes, size, record);
}

uint64_t FullTileMask(int32_t resolutionCode) {
    if (!IsValidResolutionCode(resolutionCode)) {
        return 0;
    }
    const int32_t tiles = ResolutionOf(resolutionCode).TileCount();
    // Shifting a 64-bit value by 64 is undefined in C++, hence the separate case; 16 tiles would
    // give 0xFFFF.
    return tiles == 64 ? ~uint64_t{0} : (uint64_t{1} << tiles) - 1;
}

// The whole low byte is compared, flag bits included: 21 selects all tiles, but 0x95, the same
// mode with the inter bit, does not.
uint64_t TileMask(const KtpRecord& record, int32_t resolutionCode) {
    const uint64_t full = FullTileMask(resolutionCode);
    if (record.VideoAttributes() == kTableModeKeep) {
        return full;
    }
    const uint64_t low = (record.attributes >> kFirstMaskShift) & 0xFFFF;
    if (resolutionCode != 0) {
        return low & full;
    }
    // The parts hold 16, 24 and 24 bits. Masking maskMid drops its continuation bit; tile 20 is
    // bit 4 of maskMid.
    return low | (static_cast<uint64_t>(record.maskMid & 0xFFFFFF) << 16) |
           (static_cast<uint64_t>(record.maskHigh & 0xFFFFFF) << 40);
}

// Bits beyond the code's tiles are dropped, so an unknown code stores an empty mask. The other
// attribute bits stay as they were, and at codes other than 0 so do maskMid and maskHigh.
void StoreTileMask(KtpRecord& record, int32_t resolutionCode, uint64_t mask) {
    mask &= FullTileMask(resolutionCode);
    record.attributes = (record.attributes & ~(0xFFFFu << kFirstMaskShift)) |
                        static_cast<uint32_t>((mask & 0xFFFF) << kFirstMaskShift);
    if (resolutionCode == 0) {
        record.maskMid = kKtpContinuationBit | static_cast<uint32_t>((mask >> 16) & 0xFFFFFF);
        // The shift leaves just 24 bits, so no masking is needed; tile 45 lands in bit 5.
        record.maskHigh = static_cast<uint32_t>(mask >> 40);
    }
}

}  // namespace qv
