// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace qv {

// Picture sizes by resolution code (header resolutionCode, packet frameResolution and
// bits 8 to 11 of revision "2" ktp attributes). Tiles are 80 x 60 pixels.
struct Resolution {
    int32_t width;
    int32_t height;
    int32_t tilesAcross;
    int32_t tilesDown;

    int32_t TileCount() const { return tilesAcross * tilesDown; }
};

constexpr int32_t kTileWidth = 80;
constexpr int32_t kTileHeight = 60;
constexpr int32_t kResolutionCodeCount = 4;

inline bool IsValidResolutionCode(int32_t code) {
    return code >= 0 && code < kResolutionCodeCount;
}

// The resolution of a valid code (see IsValidResolutionCode).
Resolution ResolutionOf(int32_t code);

// The code whose picture height is height, or -1.
int32_t ResolutionCodeForHeight(int32_t height);

}  // namespace qv
