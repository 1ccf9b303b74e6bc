// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace qv {

inline constexpr size_t kMarkerSearchSpan = 10;

// Finds the two marker bytes (plane letter, then 'H' or 'W') at one of the 10 positions
// from position on, never looking past length; returns the position after the marker.
std::optional<size_t> FindMarker(const uint8_t* payload, size_t length, size_t position, char plane,
                                 char kind);

}  // namespace qv
