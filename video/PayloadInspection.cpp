// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/PayloadInspection.h"

#include <algorithm>

#include "container/Resolution.h"
#include "util/ByteOrder.h"
#include "video/TileGrid.h"

namespace qv {

namespace {

// Answers questions about a payload from its fixed fields: whether its coded height fits the
// packet, which mode a tile has, and how many tiles a height gives. TileModeOf reads each byte
// through ByteAt, where an offset past the end gives 0, so a short payload needs no length check
// there.
uint8_t ByteAt(std::span<const uint8_t> payload, size_t offset) {
    return offset < payload.size() ? payload[offset] : 0;
}

}  // namespace

int ResolutionMismatch(const PacketHeader& packet, std::span<const uint8_t> payload) {
    if (payload.size() < kPayloadHeightField + 4) {
        return 0;
    }
    const int32_t code = ResolutionCodeForHeight(
        static_cast<int32_t>(LoadU32(payload.data() + kPayloadHeightField)));
    if (code < 0) {
        return 0;
    }
    return code != packet.frameResolution ? 1 : 0;
}

uint8_t TileModeOf(std::span<const uint8_t> payload, int tile) {
    const int tiles = ByteAt(payload, kPayloadDescriptorField) - static_cast<int>(TileCodeFor(0));
    if (tiles < 0) {
        return 0;
    }
    // A tile code outside the four layouts still names a map, at most as long as 64 tiles'.
    const uint32_t modeBytes =
        std::min(TileModeBytes(static_cast<uint32_t>(tiles)), TileModeBytes(kMaxTiles));
    // The offset is little-endian: bytes 0x34 and 0x12 give 0x1234.
    const uint16_t dataOffset =
        static_cast<uint16_t>(ByteAt(payload, kPayloadDataOffsetField) |
                              (ByteAt(payload, kPayloadDataOffsetField + 1) << 8));
    // Four tiles share a map byte: tile 13 is at index 1 of byte 3.
    const uint32_t mapByte = static_cast<uint32_t>(tile) / 4;
    if (mapByte >= modeBytes) {
        return 0;
    }
    const uint8_t modes = ByteAt(payload, TileModeMapStart(dataOffset) + mapByte);
    return static_cast<uint8_t>(TileMode(&modes, static_cast<uint32_t>(tile) % 4));
}

int TilesForHeight(int32_t height) {
    const int32_t code = ResolutionCodeForHeight(height);
    return code < 0 ? 0 : ResolutionOf(code).TileCount();
}

}  // namespace qv
