// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/TileGrid.h"

#include <new>

#include "video/ScanOrder.h"

namespace qv {

// Maps tile codes to picture sizes and works out, for each 80 x 60 tile, where the steps of its
// walk land in the picture's planes. Build makes one luma and one chroma walk and shifts them to
// each tile's place, so that later reads just follow finished plane indexes. A failed Build leaves
// the grid empty, and an unlisted code gives nullopt.
std::optional<TileLayout> TileLayoutForCode(uint32_t tileCode) {
    switch (tileCode) {
        case 101:
            return TileLayout{1, 80, 60};
        case 104:
            return TileLayout{4, 160, 120};
        case 116:
            return TileLayout{16, 320, 240};
        case 164:
            return TileLayout{64, 640, 480};
        default:
            return std::nullopt;
    }
}

uint32_t TileCodeFor(uint32_t tiles) {
    return 100 + tiles;
}

uint32_t TileModeBytes(uint32_t tiles) {
    return tiles == 1 ? 1 : tiles / 4;
}

bool TileGrid::Build(uint32_t w, uint32_t h) {
    Clear();
    ScanOrder lumaWalk, chromaWalk;
    if (w % kTileWidth != 0 || h % kTileHeight != 0 || !lumaWalk.Build(kTileWidth, kTileHeight) ||
        !chromaWalk.Build(kTileWidth / 2, kTileHeight / 2)) {
        return false;
    }
    const uint32_t across = w / kTileWidth, count = across * (h / kTileHeight);
    luma.reset(new (std::nothrow) uint32_t[size_t{count} * kTileLumaSamples]);
    chroma.reset(new (std::nothrow) uint32_t[size_t{count} * kTileChromaSamples]);
    if (!luma || !chroma) {
        Clear();
        return false;
    }
    // The 40 x 30 chroma walk's raster index e names row e / 20, column e % 20 of the
    // tile's 20 x 60 chroma area.
    const uint32_t chromaWidth = w / 4, chromaTileWidth = kTileWidth / 4;
    for (uint32_t t = 0; t < count; ++t) {
        const uint32_t col = t % across, row = t / across;
        uint32_t* lumaOut = luma.get() + size_t{t} * kTileLumaSamples;
        for (uint32_t e : lumaWalk.Entries()) {
            *lumaOut++ =
                e % kTileWidth + kTileWidth * col + (e / kTileWidth + kTileHeight * row) * w;
        }
        uint32_t* chromaOut = chroma.get() + size_t{t} * kTileChromaSamples;
        // In a 320-wide picture, entry 45 of the tile at column 1, row 1 is column 5, row 2 of its
        // area: 5 + 20 + (2 + 60) * 80 = 4985.
        for (uint32_t e : chromaWalk.Entries()) {
            *chromaOut++ = e % chromaTileWidth + chromaTileWidth * col +
                           (e / chromaTileWidth + kTileHeight * row) * chromaWidth;
        }
    }
    // Set last: until then the zeros from Clear keep BuiltFor from matching this size.
    width = w;
    height = h;
    tiles = count;
    return true;
}

void TileGrid::Clear() {
    luma.reset();
    chroma.reset();
    width = height = tiles = 0;
}

}  // namespace qv
