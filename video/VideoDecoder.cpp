// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/VideoDecoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "util/ByteOrder.h"
#include "video/CodeTree.h"
#include "video/Marker.h"
#include "video/PayloadInspection.h"
#include "video/RunFill.h"
#include "video/RunSection.h"
#include "video/ScanOrder.h"
#include "video/SecurityCode.h"
#include "video/SymbolSection.h"
#include "video/TileGrid.h"

namespace qv {
namespace {

// Turns the payload of a key or difference picture into Y, U and V samples in the caller's
// reference and output planes. Samples are coded as runs along a walk, and each run's symbol is
// added to a running value. A key picture stores one symbol section and one run section per plane,
// while a difference picture stores a plane's symbols for its tiles first and the runs after them.
// The public methods need a successful Prepare and pass the work to State, which keeps the trees,
// walks and buffers between pictures. Each step has a plain reference form and a faster one,
// chosen by nodeWalk.
constexpr size_t kKeyHeaderBytes = 24;
constexpr size_t kDifferenceHeaderBytes = 36;
constexpr uint32_t kTileModeIntra = 0;
constexpr uint32_t kTileModeFine = 1;
constexpr uint32_t kTileModeUnchanged = 3;
constexpr uint32_t kFineFlagBit = 1u << 15;
constexpr int kPlaneV = 2;
constexpr char kPlaneLetters[3] = {'Y', 'U', 'V'};
// Run lengths read ahead of their fill.
constexpr uint32_t kRunsAtOnce = 256;

bool HasTag(const uint8_t* payload, size_t length) {
    return length >= 4 && std::memcmp(payload, "ms00", 4) == 0;
}

// clamp(reference + 2 value - 256)
uint8_t ApplyChange(uint8_t reference, int change) {
    // With reference 200 and value 160 the change is 64, and 264 is clamped to 255.
    return static_cast<uint8_t>(std::clamp(reference + change, 0, 255));
}
// Runs from -256 for value 0 to 254 for value 255, in steps of 2, so odd changes cannot be
// expressed.
int ChangeOf(uint8_t value) {
    return 2 * value - 256;
}
// The value whose change is 0: 2 * 128 - 256.
constexpr uint8_t kNoChange = 128;

// How many walk positions one unit of a run length covers. Modes 2 and 3 both take 16, so a luma
// tile of 4800 samples has 300 groups and a chroma tile of 1200 has 75; fine mode without the flag
// gives 1200 and 300.
uint32_t GroupSize(uint32_t mode, bool fine) {
    switch (mode) {
        case kTileModeIntra:
            return 1;
        case kTileModeFine:
            return fine ? 1 : 4;
        default:
            return 16;
    }
}

}  // namespace

// Each code halves both sides: 0 gives 640 x 480 and 921600 as the first value, 3 gives 80 x 60
// and 14400. The range check comes first because shifting by a negative count is undefined.
std::optional<VideoDecoderLimits> VideoDecoderLimitsFor(int32_t resolutionCode) {
    if (resolutionCode < 0 || resolutionCode > 3) {
        return std::nullopt;
    }
    const uint32_t w = 640u >> resolutionCode, h = 480u >> resolutionCode;
    return VideoDecoderLimits{3 * w * h, w, h};
}

struct VideoDecoder::State {
    // Intra tiles and non-relative key pictures write new samples to reference and bring them to
    // output as well. The other cases read reference and write just output, so the reference stays
    // as it was.
    struct Planes {
        uint8_t* reference;
        uint8_t* output;
    };
    // kRunsFailed is kept apart from kFailed because samples before the failing run have been
    // written by then, which DecodeKeyFrame accepts for the V plane.
    enum class PlaneOutcome { kDecoded, kFailed, kRunsFailed };

    // The code of the picture being decoded, for the duration of the call.
    const SecurityCode* code = nullptr;
    uint32_t symbolCapacity;
    uint32_t maxSamples;
    bool nodeWalk = false;
    ScanOrder lumaOrder;
    ScanOrder chromaOrder;
    std::unique_ptr<uint8_t[]> symbols;
    std::unique_ptr<uint8_t[]>
        runValues;  // one plane's run values, or their changes, in walk order
    // One tree per plane, indexed by plane number. They outlive a picture, so a later one can
    // decode without carrying its own.
    std::array<CodeTree, 3> keptTrees;
    CodeTree scratchTree;

    TileGrid grid;
    // One buffer per tile, refilled for each plane. They are needed because a plane's run sections
    // start only after the symbol sections of its tiles, while tileRuns can be reused from tile to
    // tile.
    std::array<std::unique_ptr<uint8_t[]>, kMaxTiles> tileSymbols;
    std::array<uint32_t, kMaxTiles> tileSymbolCounts{};
    std::unique_ptr<uint32_t[]> tileRuns;
    VideoDecodeFailure failure = VideoDecodeFailure::kNone;

    State(uint32_t symbolCapacity, uint32_t maxSamples)
        : symbolCapacity(symbolCapacity), maxSamples(maxSamples) {}

    // On a false return some buffers may already exist; Prepare then drops the whole State, so
    // nothing has to be undone here.
    bool Allocate() {
        for (CodeTree& tree : keptTrees) {
            if (!tree.Allocate()) {
                return false;
            }
        }
        symbols.reset(new (std::nothrow) uint8_t[symbolCapacity]());
        tileRuns.reset(new (std::nothrow) uint32_t[kTileLumaSamples]());
        // Shared by whole key planes and single tiles, so it must hold the larger of the two even
        // when the picture limit is below one tile's 4800 samples.
        runValues.reset(new (std::nothrow)
                            uint8_t[std::max(maxSamples, kTileLumaSamples) + kRunFillSlack]());
        return scratchTree.Allocate() && symbols && tileRuns && runValues;
    }

    int32_t CodeKey(int plane) const {
        return plane == 0 ? code->codeKeyY : plane == 1 ? code->codeKeyU : code->codeKeyV;
    }

    bool EnsureKeyFrameOrders(uint32_t w, uint32_t h) {
        // Checking the luma walk is enough, because both walks are built together and cleared
        // together.
        if (lumaOrder.Built() && lumaOrder.Width() == w && lumaOrder.Height() == h) {
            return true;
        }
        if (lumaOrder.Build(w, h) && chromaOrder.Build(w / 2, h / 2)) {
            return true;
        }
        // Without this a luma walk that was built could pass the check above on the next call
        // while its chroma walk is missing.
        lumaOrder.Clear();
        chromaOrder.Clear();
        return false;
    }

    // Tile tables follow the difference-frame size; symbol buffers outlive size changes.
    bool EnsureTileTables(uint32_t w, uint32_t h) {
        if (grid.BuiltFor(w, h)) {
            return true;
        }
        if (!grid.Build(w, h)) {
            return false;
        }
        for (uint32_t t = 0; t < grid.Tiles(); ++t) {
            if (!tileSymbols[t]) {
                // Sized for a luma tile, the largest case, so the same buffer also serves U and V.
                // Buffers left from an earlier size are kept, and just the missing ones are
                // allocated.
                tileSymbols[t].reset(new (std::nothrow) uint8_t[kTileLumaSamples]());
                if (!tileSymbols[t]) {
                    // Dropping the grid makes BuiltFor fail next time, so the allocation is tried
                    // again instead of a null buffer being used.
                    grid.Clear();
                    return false;
                }
            }
        }
        return true;
    }

    // Finds the plane's 'H' marker from position on and reads the section after it. Depending on
    // the table mode this may replace the plane's kept tree, so the call can change state that
    // later pictures rely on.
    std::optional<SymbolSection> ReadSymbols(int plane, const VideoFrameInfo& info,
                                             const uint8_t* payload, size_t position,
                                             int32_t tablesValid, uint8_t* out, uint32_t capacity) {
        const auto data =
            FindMarker(payload, info.payloadLength, position, kPlaneLetters[plane], 'H');
        if (!data) {
            return std::nullopt;
        }
        return ReadSymbolSection(payload, info.payloadLength, *data, info.tableMode, tablesValid,
                                 keptTrees[plane], scratchTree, out, capacity,
                                 nodeWalk ? SymbolDecoding::kNodeWalk : SymbolDecoding::kTable);
    }

    // The position of the first run, after a count that matches symbolCount under the
    // plane's current code key.
    std::optional<size_t> ReadRunHeader(int plane, const VideoFrameInfo& info,
                                        const uint8_t* payload, size_t position,
                                        uint32_t symbolCount) {
        const auto data =
            FindMarker(payload, info.payloadLength, position, kPlaneLetters[plane], 'W');
        if (!data) {
            return std::nullopt;
        }
        const auto runs =
            ReadRunCount(payload, info.payloadLength, *data, CodeKey(plane), symbolCount);
        const auto stored = StoredRunCount(payload, info.payloadLength, *data);
        // The count was readable but did not fit. What is left after taking away the key and the
        // symbol count shows how far off it is: stored 112 with key 5 and 100 symbols leaves 7. A
        // remainder within the range of a code key is reported as a key problem instead of damage.
        // The subtraction is unsigned, so it wraps without undefined behaviour.
        if (!runs && stored) {
            const int64_t keyDifference =
                static_cast<int32_t>(*stored - static_cast<uint32_t>(CodeKey(plane)) - symbolCount);
            if (keyDifference >= -kLargestCodeKey && keyDifference <= kLargestCodeKey) {
                failure = VideoDecodeFailure::kCodeKeys;
            }
        }
        return runs;
    }

    // Decodes one plane and moves position to the end of its runs, where the search for the next
    // plane's marker begins. Planes must therefore be decoded in the order Y, U, V.
    PlaneOutcome DecodeKeyPlane(int plane, std::span<const uint32_t> order, Planes planes,
                                const VideoFrameInfo& info, const uint8_t* payload,
                                size_t& position, int32_t& tablesValid, bool& tablesSettled) {
        const auto section =
            ReadSymbols(plane, info, payload, position, tablesValid, symbols.get(), symbolCapacity);
        if (!section) {
            return PlaneOutcome::kFailed;
        }
        // V is the last plane, so by now the symbol sections of all three have been read and the
        // kept trees belong together. A later failure in V's runs no longer makes them invalid.
        if (plane == kPlaneV && info.tableMode == kTableModeKeep) {
            tablesValid = 1;
            tablesSettled = true;
        }
        const auto runs = ReadRunHeader(plane, info, payload, section->end, section->count);
        if (!runs) {
            return PlaneOutcome::kFailed;
        }
        PlaneOutcome outcome;
        if (nodeWalk) {
            RunReader reader(payload, info.payloadLength, *runs);
            outcome = ApplyRunsInTurn(reader, section->count, order, planes, info.relative != 0);
            position = reader.End();
        } else {
            RunTableReader reader(payload, info.payloadLength, *runs);
            outcome = ApplyRunsSummed(reader, section->count, order, planes, info.relative != 0);
            position = reader.End();
        }
        // A V plane ends at a failing run but is still shown.
        if (!info.relative && (outcome == PlaneOutcome::kDecoded || plane == kPlaneV)) {
            // Copies the whole plane, so samples that no run reached show what the reference held
            // before this picture. A relative picture has already written its samples straight to
            // output.
            std::memcpy(planes.output, planes.reference, order.size());
        }
        return outcome;
    }

    // Each run written as soon as it is read, one sample at a time: the reference.
    PlaneOutcome ApplyRunsInTurn(RunReader& reader, uint32_t runCount,
                                 std::span<const uint32_t> order, Planes planes, bool relative) {
        const size_t samples = order.size();
        size_t covered = 0;
        uint8_t value = 0;
        for (uint32_t r = 0; r < runCount; ++r) {
            uint32_t runLength = 0;
            // covered never exceeds samples, so the subtraction cannot wrap, whereas adding a huge
            // run length to covered might on a platform with 32-bit sizes.
            if (!reader.Next(runLength) || runLength > samples - covered) {
                return PlaneOutcome::kRunsFailed;
            }
            // Symbols are differences modulo 256: value 250 with symbol 10 becomes 4.
            value = static_cast<uint8_t>(value + symbols[r]);
            const uint32_t* run = order.data() + covered;
            if (relative) {
                const int change = ChangeOf(value);
                for (uint32_t i = 0; i < runLength; ++i) {
                    planes.output[run[i]] = ApplyChange(planes.reference[run[i]], change);
                }
            } else {
                for (uint32_t i = 0; i < runLength; ++i) {
                    planes.reference[run[i]] = value;
                }
            }
            covered += runLength;
        }
        return PlaneOutcome::kDecoded;
    }

    // The same writes: each run's change of value at its first sample in walk order, then
    // the running sums scattered through the walk up to where the runs reached.
    PlaneOutcome ApplyRunsSummed(RunTableReader& reader, uint32_t runCount,
                                 std::span<const uint32_t> order, Planes planes, bool relative) {
        const size_t samples = order.size();
        // Local pointers: the byte stores could otherwise alias the members.
        uint8_t* const changes = runValues.get();
        const uint8_t* const runSymbols = symbols.get();
        // A zero means that the running sum stays the same, so bytes left from an earlier plane
        // would corrupt the values inside a run.
        std::memset(changes, 0, samples);
        size_t covered = 0;
        PlaneOutcome outcome = PlaneOutcome::kDecoded;
        // The lengths of a stretch of runs first, then their stores.
        std::array<uint32_t, kRunsAtOnce> lengths;
        // r is advanced by the inner loop, one step per run placed. The outer loop just fetches
        // the next stretch of at most 256 lengths.
        for (uint32_t r = 0; r < runCount && outcome == PlaneOutcome::kDecoded;) {
            const uint32_t asked = std::min(runCount - r, kRunsAtOnce);
            const uint32_t taken = reader.Take(lengths.data(), asked);
            for (uint32_t i = 0; i < taken; ++i, ++r) {
                const uint32_t runLength = lengths[i];
                if (runLength > samples - covered) {
                    outcome = PlaneOutcome::kRunsFailed;
                    break;
                }
                // Symbols 10, 5, 250 with lengths 2, 3, 1 store 10 0 5 0 0 250, whose running sums
                // modulo 256 are 10 10 15 15 15 9.
                changes[covered] = runSymbols[r];
                covered += runLength;
            }
            // Fewer lengths than asked means a run could not be read. Those before it have been
            // placed above and are still written, as ApplyRunsInTurn does.
            if (taken < asked) {
                outcome = PlaneOutcome::kRunsFailed;
            }
        }
        // Stops at the last sample covered, so the rest of the plane is left untouched, also after
        // a failure.
        const std::span<const uint32_t> reached = order.first(covered);
        if (relative) {
            ScatterSummedChanges(reached, changes, planes.reference, planes.output);
        } else {
            ScatterSums(reached, changes, planes.reference);
        }
        return outcome;
    }

    // Returns 1 for a picture that can be shown and 0 otherwise, with the reason in failure. The
    // caller must have filled in payloadLength, tableMode and relative; width and height are set
    // here, even when the size is then refused.
    int DecodeKeyFrame(const Planes (&planes)[3], VideoFrameInfo& info, const uint8_t* payload,
                       uint32_t maxWidth, uint32_t maxHeight, int32_t& tablesValid) {
        const size_t length = info.payloadLength;
        // Assumed until the picture is done; ReadRunHeader may replace it with the more exact
        // kCodeKeys.
        failure = VideoDecodeFailure::kDamaged;
        bool tablesSettled = false;  // the V symbol section of a mode-21 picture was read
        // A picture that should renew the kept trees may have replaced just some of them when it
        // fails. Clearing tablesValid makes tableMode 42 refuse them until a later picture
        // completes the set.
        const auto fail = [&] {
            if (info.tableMode == kTableModeKeep && !tablesSettled) {
                tablesValid = 0;
            }
            return 0;
        };
        if (!HasTag(payload, length) || length < kKeyHeaderBytes) {
            return fail();
        }
        const uint32_t w = LoadU16(payload + kPayloadWidthField);
        const uint32_t h = LoadU16(payload + kPayloadHeightField);
        info.width = w;
        info.height = h;
        // The size limits also bound the plane buffers: w * h stays within the samples runValues
        // was allocated for. They are tested before the walks, so an oversized picture does not
        // cost a rebuild.
        if (w > maxWidth || w % 40 != 0 || h > maxHeight || h % 30 != 0 ||
            !EnsureKeyFrameOrders(w, h)) {
            return fail();
        }
        size_t position = LoadU16(payload + kPayloadDataOffsetField);
        for (int plane = 0; plane < 3; ++plane) {
            const ScanOrder& order = plane == 0 ? lumaOrder : chromaOrder;
            const PlaneOutcome outcome =
                DecodeKeyPlane(plane, order.Entries(), planes[plane], info, payload, position,
                               tablesValid, tablesSettled);
            // A run failure in V does not fail the picture, but a missing V symbol section or run
            // header does.
            if (outcome == PlaneOutcome::kFailed ||
                (outcome == PlaneOutcome::kRunsFailed && plane != kPlaneV)) {
                return fail();
            }
        }
        failure = VideoDecodeFailure::kNone;
        return 1;
    }

    // Reads all runs of a tile into tileRuns; they may cover at most maxGroups groups.
    bool ReadTileRuns(int plane, const VideoFrameInfo& info, const uint8_t* payload,
                      size_t& position, uint32_t runCount, uint32_t maxGroups) {
        const auto runs = ReadRunHeader(plane, info, payload, position, runCount);
        if (!runs) {
            return false;
        }
        if (nodeWalk) {
            RunReader reader(payload, info.payloadLength, *runs);
            return ReadRuns(reader, runCount, maxGroups, position);
        }
        RunTableReader reader(payload, info.payloadLength, *runs);
        return ReadRuns(reader, runCount, maxGroups, position);
    }

    // The same through the table: the runs taken up to three a lookup, then counted.
    bool ReadRuns(RunTableReader& reader, uint32_t runCount, uint32_t maxGroups, size_t& position) {
        // Holds 4800 entries, the same number ReadSymbols gets as its capacity for a tile, so
        // runCount fits.
        uint32_t* const runs = tileRuns.get();
        if (reader.Take(runs, runCount) != runCount) {
            return false;
        }
        // Summed in 64 bits: 4800 lengths of 32 bits each cannot overflow it.
        uint64_t groups = 0;
        for (uint32_t r = 0; r < runCount; ++r) {
            groups += runs[r];
        }
        if (groups > maxGroups) {
            return false;
        }
        // Moved only on success; the caller gives up the picture otherwise.
        position = reader.End();
        return true;
    }

    // Overload resolution picks the function above for a RunTableReader, so this one serves
    // RunReader. It checks the sum after every run and stops at the first excess, with the same
    // result for the caller.
    template <class Reader>
    bool ReadRuns(Reader& reader, uint32_t runCount, uint32_t maxGroups, size_t& position) {
        uint64_t groups = 0;
        for (uint32_t r = 0; r < runCount; ++r) {
            if (!reader.Next(tileRuns[r])) {
                return false;
            }
            groups += tileRuns[r];
            if (groups > maxGroups) {
                return false;
            }
        }
        position = reader.End();
        return true;
    }

    // Run r covers the next runs[r] * groupSize positions of the tile's walk; positions
    // no run reaches keep their samples. One sample at a time: the reference.
    static void WriteTileInTurn(std::span<const uint32_t> walk, uint32_t mode, uint32_t groupSize,
                                const uint32_t* runs, uint32_t runCount, const uint8_t* symbols,
                                Planes planes) {
        size_t position = 0;
        uint8_t value = 0;
        for (uint32_t r = 0; r < runCount && position < walk.size(); ++r) {
            value = static_cast<uint8_t>(value + symbols[r]);
            // The product is formed in 64 bits and cut off at the end of the walk. With a group
            // size of 16, a run of 3 covers 48 positions.
            const size_t end =
                std::min<uint64_t>(position + uint64_t{runs[r]} * groupSize, walk.size());
            if (mode == kTileModeIntra) {
                // Both planes get the value, because the tile must serve as reference for later
                // pictures as well as be shown.
                for (; position < end; ++position) {
                    planes.reference[walk[position]] = value;
                    planes.output[walk[position]] = value;
                }
            } else if (value == kNoChange) {
                // Unchanged tiles are all of this: a copy, without the clamp.
                for (; position < end; ++position) {
                    planes.output[walk[position]] = planes.reference[walk[position]];
                }
            } else {
                const int change = ChangeOf(value);
                for (; position < end; ++position) {
                    const uint32_t s = walk[position];
                    planes.output[s] = ApplyChange(planes.reference[s], change);
                }
            }
        }
    }

    // The same writes as WriteTileInTurn: the runs filled in walk order, then scattered.
    void WriteTileFilled(int plane, uint32_t tile, std::span<const uint32_t> walk, uint32_t mode,
                         uint32_t groupSize, const uint32_t* runs, uint32_t runCount,
                         const uint8_t* symbols, Planes planes) {
        uint8_t* values = runValues.get();
        size_t position = 0;
        uint8_t value = 0;
        for (uint32_t r = 0; r < runCount && position < walk.size(); ++r) {
            value = static_cast<uint8_t>(value + symbols[r]);
            const size_t end =
                std::min<uint64_t>(position + uint64_t{runs[r]} * groupSize, walk.size());
            FillRun(values + position, value, static_cast<uint32_t>(end - position));
            position = end;
        }
        // The bytes of values after position are left from earlier work and must not be scattered.
        const std::span<const uint32_t> reached = walk.first(position);
        if (mode == kTileModeIntra && position == walk.size()) {
            // The walk covers the tile's rectangle: one scatter, then its rows copied.
            ScatterValues(walk, values, planes.reference);
            CopyTile(plane, tile, planes);
        } else if (mode == kTileModeIntra) {
            // The runs stopped short of the tile's end. Copying rows would also overwrite output
            // samples that no run reached, so the reached ones are scattered to each plane
            // instead.
            ScatterValues(reached, values, planes.reference);
            ScatterValues(reached, values, planes.output);
        } else {
            ScatterChanges(reached, values, planes.reference, planes.output);
        }
    }

    // An unchanged tile's walk covers its rectangle with no change: a copy of its rows.
    void CopyTile(int plane, uint32_t tile, Planes planes) const {
        // In a 320-wide picture tile 5 is column 1, row 1. Its luma rows start at 80 + 60 * 320 =
        // 19280 and its chroma rows, 20 bytes wide in an 80-wide plane, at 20 + 60 * 80 = 4820.
        constexpr uint32_t kWidth = kTileWidth;
        const uint32_t across = grid.Width() / kWidth;
        const uint32_t column = tile % across, row = tile / across;
        if (plane == 0) {
            CopyRows<kWidth>(column * kWidth, row, grid.Width(), planes);
        } else {
            CopyRows<kWidth / 4>(column * (kWidth / 4), row, grid.Width() / 4, planes);
        }
    }

    // A width known here lets the copy of a row be a few vector moves.
    template <uint32_t kRowBytes>
    static void CopyRows(uint32_t x, uint32_t tileRow, size_t stride, Planes planes) {
        // Holds for chroma too: those planes are a quarter as wide as luma but have as many rows.
        constexpr uint32_t kRows = kTileHeight;
        size_t at = x + tileRow * kRows * stride;
        for (uint32_t row = 0; row < kRows; ++row, at += stride) {
            std::memcpy(planes.output + at, planes.reference + at, kRowBytes);
        }
    }

    // Expects tileRuns to hold this tile's runs, so it must be called before the next tile's are
    // read. The direct copy for an unchanged tile gives what its made-up runs of kNoChange would.
    void WriteTile(int plane, uint32_t tile, uint32_t mode, uint32_t groupSize, Planes planes) {
        const std::span<const uint32_t> walk = plane == 0 ? grid.Luma(tile) : grid.Chroma(tile);
        if (nodeWalk) {
            WriteTileInTurn(walk, mode, groupSize, tileRuns.get(), tileSymbolCounts[tile],
                            tileSymbols[tile].get(), planes);
        } else if (mode == kTileModeUnchanged) {
            CopyTile(plane, tile, planes);
        } else {
            WriteTileFilled(plane, tile, walk, mode, groupSize, tileRuns.get(),
                            tileSymbolCounts[tile], tileSymbols[tile].get(), planes);
        }
    }

    // Returns 0 with failure set when the payload is damaged, and also when tiles had to be
    // skipped although the rest was written. A failure before the first symbol section leaves
    // tablesValid as it was, since no tree has been touched.
    int DecodeDifferenceFrame(const Planes (&planes)[3], VideoFrameInfo& info,
                              const uint8_t* payload, uint32_t maxWidth, uint32_t maxHeight,
                              std::span<int32_t, kMaxTiles> tileValid, int32_t& tablesValid) {
        const size_t length = info.payloadLength;
        failure = VideoDecodeFailure::kDamaged;
        if (!HasTag(payload, length) || length < kDifferenceHeaderBytes) {
            return 0;
        }
        const uint32_t descriptor = LoadU32(payload + kPayloadDescriptorField);
        info.fineFlag = (descriptor & kFineFlagBit) != 0 ? 1 : 0;
        const auto layout = TileLayoutForCode(descriptor & 0xFFu);
        if (!layout) {
            return 0;
        }
        info.width = layout->width;
        info.height = layout->height;
        const size_t modeStart = TileModeMapStart(LoadU16(payload + kPayloadDataOffsetField));
        const uint32_t modeBytes = TileModeBytes(layout->tiles);
        // The mode bytes are checked against the payload before TileMode reads them, and the tile
        // tables come last, so a refused picture does not replace the current ones.
        if (layout->width > maxWidth || layout->height > maxHeight ||
            modeStart + modeBytes > length || !EnsureTileTables(layout->width, layout->height)) {
            return 0;
        }
        std::array<uint32_t, kMaxTiles> modes{};
        for (uint32_t t = 0; t < layout->tiles; ++t) {
            modes[t] = TileMode(payload + modeStart, t);
        }
        const auto sectionFailed = [&] {
            if (info.tableMode == kTableModeKeep) {
                tablesValid = 0;
            }
            return 0;
        };
        size_t position = modeStart + modeBytes;
        bool skipped = false;
        for (int plane = 0; plane < 3; ++plane) {
            const uint32_t samples = plane == 0 ? kTileLumaSamples : kTileChromaSamples;
            for (uint32_t t = 0; t < layout->tiles; ++t) {
                uint8_t* tileSymbolBuffer = tileSymbols[t].get();
                if (modes[t] == kTileModeUnchanged) {
                    // An unchanged tile has no sections in the payload. It gets two symbols, 128
                    // and 0, so the value is 128 for both of its runs, and position does not move.
                    tileSymbolBuffer[0] = kNoChange;
                    tileSymbolBuffer[1] = 0;
                    tileSymbolCounts[t] = 2;
                    continue;
                }
                const auto section = ReadSymbols(plane, info, payload, position, tablesValid,
                                                 tileSymbolBuffer, kTileLumaSamples);
                if (!section) {
                    return sectionFailed();
                }
                tileSymbolCounts[t] = section->count;
                position = section->end;
            }
            // A second pass over the same tiles, in the same order: position now stands after the
            // last symbol section read, and the run sections follow.
            for (uint32_t t = 0; t < layout->tiles; ++t) {
                const uint32_t groupSize = GroupSize(modes[t], info.fineFlag != 0);
                if (modes[t] == kTileModeUnchanged) {
                    // The two runs cover the tile exactly: 1 + 299 groups of 16 for luma, 1 + 74
                    // for chroma.
                    tileRuns[0] = 1;
                    tileRuns[1] = samples / groupSize - 1;
                } else if (!ReadTileRuns(plane, info, payload, position, tileSymbolCounts[t],
                                         samples / groupSize)) {
                    return sectionFailed();
                }
                // Without a valid reference a change has nothing to apply to. The test comes after
                // the runs have been read, because position must pass them to reach the next tile.
                // The other tiles are still decoded.
                if (modes[t] != kTileModeIntra && !tileValid[t]) {
                    skipped = true;
                    continue;
                }
                WriteTile(plane, t, modes[t], groupSize, planes[plane]);
                // Set after V, when the intra samples of all three planes are in the reference. If
                // the picture fails earlier, the tile's mark is left as it was.
                if (plane == kPlaneV && modes[t] == kTileModeIntra) {
                    tileValid[t] = 1;
                }
            }
        }
        // Reached with skipped tiles as well, since their symbol sections were still read.
        if (info.tableMode == kTableModeKeep) {
            tablesValid = 1;
        }
        failure = skipped ? VideoDecodeFailure::kMissingTiles : VideoDecodeFailure::kNone;
        return skipped ? 0 : 1;
    }
};

// Allocates nothing; Prepare does, so that running out of memory can be reported as a return
// value.
VideoDecoder::VideoDecoder(uint32_t symbolCapacity, uint32_t maxWidth, uint32_t maxHeight)
    : symbolCapacity(symbolCapacity), maxWidth(maxWidth), maxHeight(maxHeight) {}

// Defined here, where State is a complete type, as destroying the owned pointer requires.
VideoDecoder::~VideoDecoder() = default;

// The new State replaces the old one only once it is fully allocated, so a failed call leaves an
// earlier one usable. A successful call starts with fresh trees and with the node walk off.
bool VideoDecoder::Prepare() {
    auto prepared =
        std::unique_ptr<State>(new (std::nothrow) State(symbolCapacity, maxWidth * maxHeight));
    if (!prepared || !prepared->Allocate()) {
        return false;
    }
    state = std::move(prepared);
    return true;
}

// Drops the walks and tile tables, which the next picture builds again. The kept trees, the symbol
// buffers and the nodeWalk setting stay.
void VideoDecoder::Reset() {
    if (state) {
        state->lumaOrder.Clear();
        state->chromaOrder.Clear();
        state->grid.Clear();
    }
}

// Appends each kept tree's root and the children of the nodes reached from it, as 4-byte values in
// the machine's byte order. Entries the root does not lead to are left out, so they cannot make
// two equal trees look different.
void VideoDecoder::AppendKeptTrees(std::string& out) const {
    if (!state) {
        return;
    }
    const auto append = [&out](uint32_t value) {
        out.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    for (const CodeTree& tree : state->keptTrees) {
        append(tree.root);
        std::array<bool, kMaxRoot + 1> seen{};
        std::array<uint32_t, kMaxRoot + 1> pending{};
        size_t waiting = 0;
        if (tree.root >= kFirstInnerNode && tree.root <= kMaxRoot) {
            pending[waiting++] = tree.root;
            seen[tree.root] = true;
        }
        while (waiting > 0) {
            const uint32_t node = pending[--waiting];
            for (const uint16_t child : tree.children[node]) {
                append(child);
                // A child out of the inner node range is written but not followed. seen lets a
                // node be queued once, which ends the loop even if links form a cycle and keeps
                // pending within its size.
                if (child >= kFirstInnerNode && child <= kMaxRoot && !seen[child]) {
                    seen[child] = true;
                    pending[waiting++] = child;
                }
            }
        }
    }
}

// Has no effect before Prepare, and a later successful Prepare turns it off again.
void VideoDecoder::UseNodeWalk(bool on) {
    if (state) {
        state->nodeWalk = on;
    }
}

VideoDecodeFailure VideoDecoder::DecodeKeyFrame(uint8_t* referenceY, uint8_t* referenceU,
                                                uint8_t* referenceV, uint8_t* outputY,
                                                uint8_t* outputU, uint8_t* outputV,
                                                VideoFrameInfo& info, const uint8_t* payload,
                                                int32_t& tablesValid, const SecurityCode& code) {
    if (!state) {
        return VideoDecodeFailure::kDamaged;
    }
    const State::Planes planes[3] = {
        {referenceY, outputY}, {referenceU, outputU}, {referenceV, outputV}};
    // Borrowed for this call and cleared afterwards, so State keeps no pointer to an object the
    // caller may destroy.
    state->code = &code;
    const int decoded =
        state->DecodeKeyFrame(planes, info, payload, maxWidth, maxHeight, tablesValid);
    state->code = nullptr;
    return decoded ? VideoDecodeFailure::kNone : state->failure;
}

VideoDecodeFailure VideoDecoder::DecodeDifferenceFrame(
    uint8_t* referenceY, uint8_t* referenceU, uint8_t* referenceV, uint8_t* outputY,
    uint8_t* outputU, uint8_t* outputV, VideoFrameInfo& info, const uint8_t* payload,
    std::span<int32_t, kMaxTiles> tileValid, int32_t& tablesValid, const SecurityCode& code) {
    // Without a State nothing is read, and info, tileValid and tablesValid stay unchanged.
    if (!state) {
        return VideoDecodeFailure::kDamaged;
    }
    const State::Planes planes[3] = {
        {referenceY, outputY}, {referenceU, outputU}, {referenceV, outputV}};
    state->code = &code;
    const int decoded = state->DecodeDifferenceFrame(planes, info, payload, maxWidth, maxHeight,
                                                     tileValid, tablesValid);
    state->code = nullptr;
    // For kMissingTiles the output planes already hold the tiles that could be decoded.
    return decoded ? VideoDecodeFailure::kNone : state->failure;
}

}  // namespace qv
