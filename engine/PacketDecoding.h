#pragma once

#include <cstdint>
#include <span>

#include "container/PacketHeader.h"

namespace qv {

// 1 when the coded height at payload offset 20 names another resolution than the packet
// declares; 0 for an unknown height or a payload too short to hold it.
int ResolutionMismatch(const PacketHeader& packet, std::span<const uint8_t> payload);

// The tile modes a difference payload gives its tiles (2 bits each, 64 tiles), as the
// bookkeeping of a failed picture reads them: map bytes outside the payload read as 0.
uint8_t TileModeOf(std::span<const uint8_t> payload, int tile);

}  // namespace qv
