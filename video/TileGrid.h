// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "container/Resolution.h"

namespace qv {

inline constexpr int kMaxTiles = 64;
inline constexpr uint32_t kTileLumaSamples = uint32_t{kTileWidth} * kTileHeight;
inline constexpr uint32_t kTileChromaSamples = kTileLumaSamples / 4;

// The picture a difference frame's tile code (descriptor low byte) stands for.
struct TileLayout {
    uint32_t tiles;
    uint32_t width;
    uint32_t height;
};
std::optional<TileLayout> TileLayoutForCode(uint32_t tileCode);
uint32_t TileCodeFor(uint32_t tiles);
// 1 byte for a single tile, else one byte per 4 tiles.
uint32_t TileModeBytes(uint32_t tiles);
// Tile t's 2-bit mode: bits 2 (t mod 4) and up of mode byte t / 4.
inline uint32_t TileMode(const uint8_t* modeBytes, uint32_t tile) {
    return (modeBytes[tile / 4] >> (2 * (tile % 4))) & 3u;
}

// Per tile (kTileWidth x kTileHeight) of a W x H picture: the plane index of every position of the
// tile's walk, for Y (4800 entries) and for U and V (1200 entries of the W/4-wide planes).
class TileGrid {
  public:
    bool Build(uint32_t width, uint32_t height);
    void Clear();
    bool BuiltFor(uint32_t w, uint32_t h) const {
        return luma != nullptr && width == w && height == h;
    }
    uint32_t Tiles() const { return tiles; }
    uint32_t Width() const { return width; }
    std::span<const uint32_t> Luma(uint32_t tile) const {
        return {luma.get() + size_t{tile} * kTileLumaSamples, kTileLumaSamples};
    }
    std::span<const uint32_t> Chroma(uint32_t tile) const {
        return {chroma.get() + size_t{tile} * kTileChromaSamples, kTileChromaSamples};
    }

  private:
    std::unique_ptr<uint32_t[]> luma;
    std::unique_ptr<uint32_t[]> chroma;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t tiles = 0;
};

}  // namespace qv
