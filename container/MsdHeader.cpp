// SPDX-License-Identifier: GPL-3.0-or-later
#include "container/MsdHeader.h"

#include <algorithm>

#include "util/ByteOrder.h"
#include "util/File.h"

namespace qv {

namespace field = msd_header_field;

// Fields are loaded one by one because several, such as setupCount at byte 47, are not aligned and
// the struct's layout differs from the file's. Values are not range-checked; the span's fixed
// extent settles the length at compile time.
void ParseMsdHeader(std::span<const uint8_t, MsdHeader::kSize> bytes, MsdHeader& header) {
    const uint8_t* b = bytes.data();
    std::copy_n(b + field::kMagic, 3, header.magic);
    header.revision = static_cast<char>(b[field::kRevision]);
    header.setupOffset = LoadU32(b + field::kSetupOffset);
    header.packetCount = LoadU32(b + field::kPacketCount);
    header.durationMs = LoadU32(b + field::kDurationMs);
    header.contentFlags = b[field::kContentFlags];
    header.setupCount = LoadU32(b + field::kSetupCount);
    header.setupBytes = LoadU32(b + field::kSetupBytes);
    header.resolutionCode = LoadI32(b + field::kResolutionCode);
    header.videoPacketCount = LoadU32(b + field::kVideoPacketCount);
}

void EncodeMsdHeader(const MsdHeader& header, std::span<uint8_t, MsdHeader::kSize> bytes) {
    uint8_t* b = bytes.data();
    // Must come before the stores: it clears the gaps between fields, such as bytes 16 to 45.
    // Parsing and encoding again therefore loses whatever the reserved bytes held.
    std::fill_n(b, MsdHeader::kSize, 0);
    std::copy_n(header.magic, 3, b + field::kMagic);
    b[field::kRevision] = static_cast<uint8_t>(header.revision);
    StoreU32(b + field::kSetupOffset, header.setupOffset);
    StoreU32(b + field::kPacketCount, header.packetCount);
    StoreU32(b + field::kDurationMs, header.durationMs);
    b[field::kContentFlags] = header.contentFlags;
    StoreU32(b + field::kSetupCount, header.setupCount);
    StoreU32(b + field::kSetupBytes, header.setupBytes);
    StoreI32(b + field::kResolutionCode, header.resolutionCode);
    StoreU32(b + field::kVideoPacketCount, header.videoPacketCount);
}

// A short read leaves header untouched, but a wrong magic is found only after parsing, so header
// is then already overwritten. Use it only on true.
bool ReadMsdHeader(std::FILE* file, MsdHeader& header) {
    uint8_t bytes[MsdHeader::kSize];
    if (!ReadExactlyAt(file, 0, bytes, sizeof bytes)) {
        return false;
    }
    ParseMsdHeader(bytes, header);
    return header.HasMagic();
}

}  // namespace qv
