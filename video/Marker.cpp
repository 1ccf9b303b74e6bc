// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/Marker.h"

namespace qv {

// Scans for the two marker bytes in sequence; p + 2 <= length keeps payload[p + 1] inside the
// payload, so fewer than 2 bytes find nothing.
std::optional<size_t> FindMarker(const uint8_t* payload, size_t length, size_t position, char plane,
                                 char kind) {
    for (size_t p = position; p < position + kMarkerSearchSpan && p + 2 <= length; ++p) {
        if (payload[p] == static_cast<uint8_t>(plane) &&
            payload[p + 1] == static_cast<uint8_t>(kind)) {
            return p + 2;
        }
    }
    return std::nullopt;
}

}  // namespace qv
