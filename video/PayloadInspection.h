// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "container/PacketHeader.h"

namespace qv {

// Fields at fixed offsets of a video payload (after its "ms00" tag).
inline constexpr size_t kPayloadDataOffsetField = 4;   // u16: where the coded data starts
inline constexpr size_t kPayloadWidthField = 16;       // key frames: the coded width
inline constexpr size_t kPayloadHeightField = 20;      // key frames: the coded height
inline constexpr size_t kPayloadDescriptorField = 32;  // difference frames: tile code, flags

// A difference payload's tile mode map starts 2 bytes after its data offset.
inline size_t TileModeMapStart(uint16_t dataOffset) {
    return size_t{dataOffset} + 2;
}

// 1 when the coded height (read as 32 bits) names another resolution than the packet
// declares; 0 for an unknown height or a payload too short to hold it.
int ResolutionMismatch(const PacketHeader& packet, std::span<const uint8_t> payload);

// The tile modes a difference payload gives its tiles (2 bits each, 64 tiles), as the
// bookkeeping of a failed picture reads them: map bytes outside the payload read as 0.
uint8_t TileModeOf(std::span<const uint8_t> payload, int tile);

// The tiles of a picture this high (1, 4, 16 or 64); 0 for a height no resolution has.
int TilesForHeight(int32_t height);

}  // namespace qv
