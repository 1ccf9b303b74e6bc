// SPDX-License-Identifier: GPL-3.0-or-later
#include "writer/VideoEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "video/ScanOrder.h"
#include "video/SymbolSection.h"
#include "video/TileGrid.h"
#include "writer/VideoSectionWriter.h"

namespace qv {
namespace {

// Turns pictures into video payloads while carrying the decoder's state along. A key frame walks
// each plane as a whole; a difference frame first picks a mode for each tile and then codes the
// tiles plane by plane. Both collect runs, choose a code tree and pass them to the section
// writers. The reference picture, the kept trees and the set of intra tiles last from call to
// call, so pictures must be encoded in the order they are decoded.
constexpr char kPlaneLetters[3] = {'Y', 'U', 'V'};
constexpr uint8_t kModeIntra = 0, kModeFine = 1, kModeCoarse = 2, kModeUnchanged = 3;

bool KnownTableMode(uint8_t mode) {
    return mode == kTableModeOwn || mode == kTableModeKeep || mode == kTableModeKept;
}

// 128 means no change and each step away from it moves the sample by 2, so 131 adds 6. The clamp
// keeps the result within a byte.
uint8_t Shown(uint8_t reference, uint8_t value) {
    return static_cast<uint8_t>(std::clamp(reference + 2 * value - 256, 0, 255));
}

// The value that moves reference closest to target by the even change 2 value - 256.
uint8_t ChangeValue(double change) {
    // A change of 5 gives 130.5, rounded to 131, which Shown turns into 6. A change of 255 would
    // give 256 and is held at 255, a rise of 254.
    return static_cast<uint8_t>(std::clamp<long>(std::lround((change + 256) / 2), 0, 255));
}

// Codes a tile as a change: one value per group of groupSize walk positions, from the
// group's mean change. Returns the largest sample error; fills runs and shown when given.
int ChangeTile(std::span<const uint32_t> walk, uint32_t groupSize, const uint8_t* target,
               const uint8_t* reference, PlaneRuns* runs, uint8_t* shown) {
    int worst = 0;
    // Groups are read whole, so the walk's length must be a multiple of groupSize.
    for (size_t first = 0; first < walk.size(); first += groupSize) {
        int sum = 0;
        for (size_t p = first; p < first + groupSize; ++p) {
            sum += target[walk[p]] - reference[walk[p]];
        }
        // Changes of 2, 4, 6 and 8 average 5 and are all coded as 6, leaving a worst error of 4.
        const uint8_t value = ChangeValue(static_cast<double>(sum) / groupSize);
        for (size_t p = first; p < first + groupSize; ++p) {
            const uint8_t out = Shown(reference[walk[p]], value);
            worst = std::max(worst, std::abs(out - target[walk[p]]));
            if (shown) {
                shown[walk[p]] = out;
            }
        }
        if (runs) {
            runs->Append(value);
        }
    }
    return worst;
}

bool TileUnchanged(std::span<const uint32_t> walk, const uint8_t* target,
                   const uint8_t* reference) {
    return std::all_of(walk.begin(), walk.end(),
                       [&](uint32_t s) { return target[s] == reference[s]; });
}

uint32_t GroupSize(uint8_t mode, bool fine) {
    return mode == kModeIntra ? 1 : mode == kModeFine ? (fine ? 1 : 4) : 16;
}

}  // namespace

int32_t VideoEncoder::CodeKey(int plane) const {
    return plane == 0 ? keys.codeKeyY : plane == 1 ? keys.codeKeyU : keys.codeKeyV;
}

// The result refers to scratchTree or to the plane's kept tree, so its section must be written
// before the next call can replace it. carried tells the section writer whether to include the
// tree or write root 0.
const CodeBook& VideoEncoder::ChooseTree(int plane, std::span<const uint8_t> symbols,
                                         uint8_t tableMode, bool carry, bool& carried) {
    carried = true;
    if (tableMode == kTableModeOwn) {
        scratchTree = BuildCodeBook(CountSymbols(symbols, false));
        return scratchTree;
    }
    // Kept trees cover every value, so any later picture can code with root 0.
    if (tableMode == kTableModeKeep || carry || !keptTrees[plane]) {
        // A difference frame comes here once per coded tile, so when every section renews the
        // tree, the last tile's tree is the one kept for the plane.
        keptTrees[plane] = BuildCodeBook(CountSymbols(symbols, true));
        return *keptTrees[plane];
    }
    carried = false;
    return *keptTrees[plane];
}

std::optional<EncodedVideo> VideoEncoder::EncodeKeyFrame(const YuvPicture& picture,
                                                         const KeyFrameOptions& options) {
    const uint32_t w = picture.width, h = picture.height;
    const bool sameSize = haveReference && reference.width == w && reference.height == h;
    // Planes are coded in the order Y, U, V, so a kept V tree means that the other two exist.
    if (w % 40 != 0 || h % 30 != 0 || !KnownTableMode(options.tableMode) ||
        (options.relative && !sameSize) || (options.tableMode == kTableModeKept && !keptTrees[2])) {
        return std::nullopt;
    }
    if (!lumaOrder.Built() || lumaOrder.Width() != w || lumaOrder.Height() != h) {
        if (!lumaOrder.Build(w, h) || !chromaOrder.Build(w / 2, h / 2)) {
            // Only lumaOrder is checked above, so clearing it makes the next call build both
            // orders again after a failure.
            lumaOrder.Clear();
            return std::nullopt;
        }
    }
    EncodedVideo encoded;
    encoded.payload = VideoPayloadHeader(kKeyFrameHeaderBytes, w, h);
    encoded.shown = options.relative ? YuvPicture(w, h) : picture;
    for (int plane = 0; plane < 3; ++plane) {
        const std::span<const uint32_t> order = (plane == 0 ? lumaOrder : chromaOrder).Entries();
        const uint8_t* target = picture.Plane(plane).data();
        const uint8_t* ref = reference.Plane(plane).data();
        uint8_t* shown = encoded.shown.Plane(plane).data();
        PlaneRuns runs;
        for (uint32_t s : order) {
            if (options.relative) {
                const uint8_t value = ChangeValue(target[s] - ref[s]);
                shown[s] = Shown(ref[s], value);
                runs.Append(value);
            } else {
                runs.Append(target[s]);
            }
        }
        const std::vector<uint8_t> symbols = runs.Symbols();
        bool carried = false;
        const CodeBook& book =
            ChooseTree(plane, symbols, options.tableMode, options.carryTrees, carried);
        WriteSymbolSection(encoded.payload, kPlaneLetters[plane], options.filler, book, carried,
                           symbols, 3 * w * h);
        WriteRunSection(encoded.payload, kPlaneLetters[plane], options.filler, CodeKey(plane),
                        runs.lengths);
    }
    encoded.videoAttributes =
        static_cast<uint8_t>(options.tableMode | (options.relative ? kVideoRelative : 0));
    // A relative frame leaves the reference alone, so several in a row are each coded against the
    // same picture and their rounding does not add up.
    if (!options.relative) {
        reference = picture;
        haveReference = true;
        groupIntraTiles = 0;
        encoded.intraTiles = ~uint64_t{0};
    }
    return encoded;
}

// Tries modes from the fewest coded values up: unchanged, one value per 16 positions, then the
// fine groups, and intra last. A tile has one mode for its three planes, so the worst plane
// decides.
uint8_t VideoEncoder::ChooseTileMode(uint32_t tile, const YuvPicture& picture,
                                     const DifferenceFrameOptions& options) const {
    if (options.forcedModes) {
        // Forced modes also bypass the group's intra rule and the tolerance; the mask keeps each
        // to its two bits.
        return (*options.forcedModes)[tile] & 3;
    }
    if (groupIntraTiles & (uint64_t{1} << tile)) {
        return kModeIntra;
    }
    const auto walk = [&](int plane) { return plane == 0 ? grid.Luma(tile) : grid.Chroma(tile); };
    bool unchanged = true;
    for (int plane = 0; plane < 3 && unchanged; ++plane) {
        unchanged =
            TileUnchanged(walk(plane), picture.Plane(plane).data(), reference.Plane(plane).data());
    }
    if (unchanged) {
        return kModeUnchanged;
    }
    for (uint8_t mode : {kModeCoarse, kModeFine}) {
        int worst = 0;
        for (int plane = 0; plane < 3; ++plane) {
            worst = std::max(worst, ChangeTile(walk(plane), GroupSize(mode, options.fine),
                                               picture.Plane(plane).data(),
                                               reference.Plane(plane).data(), nullptr, nullptr));
        }
        if (worst <= options.tolerance) {
            return mode;
        }
    }
    // With options.fine each sample has its own value and errs by at most 1, so this is reached
    // only when tolerance is below 1.
    return kModeIntra;
}

std::optional<EncodedVideo> VideoEncoder::EncodeDifferenceFrame(
    const YuvPicture& picture, const DifferenceFrameOptions& options) {
    const uint32_t w = picture.width, h = picture.height;
    const auto layout = TileLayoutForCode(TileCodeFor((w / kTileWidth) * (h / kTileHeight)));
    // The divisions above drop remainders, so a size that does not divide evenly can still give a
    // known tile count; comparing width and height refuses it.
    if (!layout || layout->width != w || layout->height != h || !haveReference ||
        reference.width != w || reference.height != h || !KnownTableMode(options.tableMode) ||
        (options.tableMode == kTableModeKept && !keptTrees[2])) {
        return std::nullopt;
    }
    if (!grid.BuiltFor(w, h) && !grid.Build(w, h)) {
        return std::nullopt;
    }
    EncodedVideo encoded;
    encoded.payload = VideoPayloadHeader(kDifferenceFrameHeaderBytes, w, h);
    PutU32LittleEndian(encoded.payload, 32,
                       TileCodeFor(layout->tiles) | (options.fine ? 1u << 15 : 0u));
    encoded.payload.insert(encoded.payload.end(), 2, 0);
    const size_t modeStart = encoded.payload.size();
    encoded.payload.insert(encoded.payload.end(), TileModeBytes(layout->tiles), 0);
    std::array<uint8_t, kMaxTiles> modes{};
    for (uint32_t t = 0; t < layout->tiles; ++t) {
        // All modes are settled before any plane is coded, because coding an intra tile overwrites
        // the reference that the choice compares against.
        modes[t] = ChooseTileMode(t, picture, options);
        // Four tiles share a byte, lowest bits first: mode 2 for tile 5 sets 0x08 in byte 1.
        encoded.payload[modeStart + t / 4] |= static_cast<uint8_t>(modes[t] << (2 * (t % 4)));
        if (modes[t] == kModeIntra) {
            encoded.intraTiles |= uint64_t{1} << t;
        }
    }
    encoded.shown = reference;
    for (int plane = 0; plane < 3; ++plane) {
        std::vector<PlaneRuns> tileRuns(layout->tiles);
        for (uint32_t t = 0; t < layout->tiles; ++t) {
            const auto walk = plane == 0 ? grid.Luma(t) : grid.Chroma(t);
            const uint8_t* target = picture.Plane(plane).data();
            uint8_t* ref = reference.Plane(plane).data();
            uint8_t* shown = encoded.shown.Plane(plane).data();
            if (modes[t] == kModeIntra) {
                for (uint32_t s : walk) {
                    tileRuns[t].Append(target[s]);
                    // Only intra tiles update the reference. Change tiles write to shown alone, so
                    // later frames measure from exact samples and errors do not build up.
                    ref[s] = shown[s] = target[s];
                }
            } else if (modes[t] != kModeUnchanged) {
                ChangeTile(walk, GroupSize(modes[t], options.fine), target, ref, &tileRuns[t],
                           shown);
            }
        }
        // A plane's symbol sections for all tiles come before its first run section, which is why
        // the runs of every tile are held until here.
        for (uint32_t t = 0; t < layout->tiles; ++t) {
            if (modes[t] != kModeUnchanged) {
                const std::vector<uint8_t> symbols = tileRuns[t].Symbols();
                bool carried = false;
                const CodeBook& book =
                    ChooseTree(plane, symbols, options.tableMode, options.carryTrees, carried);
                WriteSymbolSection(encoded.payload, kPlaneLetters[plane], options.filler, book,
                                   carried, symbols, kTileLumaSamples);
            }
        }
        for (uint32_t t = 0; t < layout->tiles; ++t) {
            if (modes[t] != kModeUnchanged) {
                WriteRunSection(encoded.payload, kPlaneLetters[plane], options.filler,
                                CodeKey(plane), tileRuns[t].lengths);
            }
        }
    }
    // Forced intra tiles count as well and stay intra in the group's later unforced frames.
    groupIntraTiles |= encoded.intraTiles;
    encoded.videoAttributes =
        static_cast<uint8_t>(kVideoInter | kVideoRelative | options.tableMode);
    return encoded;
}

}  // namespace qv
