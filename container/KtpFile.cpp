#include "container/KtpFile.h"

#include "container/PacketHeader.h"
#include "container/Resolution.h"
#include "util/ByteOrder.h"
#include "util/File.h"

namespace qv {

namespace {

constexpr uint32_t kFirstMaskShift = 12;

}  // namespace

uint32_t KtpRecordSize(char revision, int32_t resolutionCode) {
    return revision == '2' && resolutionCode == 0 ? 2 * KtpRecord::kSlotSize : KtpRecord::kSlotSize;
}

bool ReadKtpWord(std::FILE* ktpFile, int64_t position, uint32_t& word) {
    uint8_t bytes[4];
    if (position < 0 || !ReadExactlyAt(ktpFile, static_cast<uint64_t>(position), bytes, 4)) {
        return false;
    }
    word = LoadU32(bytes);
    return true;
}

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
    uint8_t bytes[2 * KtpRecord::kSlotSize] = {};
    const size_t size = recordSize > KtpRecord::kSlotSize ? sizeof bytes : KtpRecord::kSlotSize;
    if (position < 0 || !ReadExactlyAt(ktpFile, static_cast<uint64_t>(position), bytes, size)) {
        return false;
    }
    record.packetOffset = LoadU32(bytes);
    record.attributes = LoadU32(bytes + 4);
    record.maskMid = LoadU32(bytes + 8);
    record.maskHigh = LoadU32(bytes + 12);
    return true;
}

uint64_t FullTileMask(int32_t resolutionCode) {
    if (!IsValidResolutionCode(resolutionCode)) {
        return 0;
    }
    const int32_t tiles = ResolutionOf(resolutionCode).TileCount();
    return tiles == 64 ? ~uint64_t{0} : (uint64_t{1} << tiles) - 1;
}

uint64_t TileMask(const KtpRecord& record, int32_t resolutionCode) {
    const uint64_t full = FullTileMask(resolutionCode);
    if (record.VideoAttributes() == kTableModeKeep) {
        return full;
    }
    const uint64_t low = (record.attributes >> kFirstMaskShift) & 0xFFFF;
    if (resolutionCode != 0) {
        return low & full;
    }
    return low | (static_cast<uint64_t>(record.maskMid & 0xFFFFFF) << 16) |
           (static_cast<uint64_t>(record.maskHigh & 0xFFFFFF) << 40);
}

void StoreTileMask(KtpRecord& record, int32_t resolutionCode, uint64_t mask) {
    mask &= FullTileMask(resolutionCode);
    record.attributes = (record.attributes & ~(0xFFFFu << kFirstMaskShift)) |
                        static_cast<uint32_t>((mask & 0xFFFF) << kFirstMaskShift);
    if (resolutionCode == 0) {
        record.maskMid = kKtpContinuationBit | static_cast<uint32_t>((mask >> 16) & 0xFFFFFF);
        record.maskHigh = static_cast<uint32_t>(mask >> 40);
    }
}

}  // namespace qv
