// SPDX-License-Identifier: GPL-3.0-or-later
// The table-driven symbol and run decoding against the walk through the code tree one
// node per bit, on the same input as VideoDecoderFuzz. Every picture goes through two
// decoders, one of them walking, compared after each picture: result, failure,
// tablesValid, tileValid, sizes and every plane. Every symbol and run section of each
// payload (after each "?H" and "?W" marker) is also read both ways and compared section by
// section: success, symbol count, symbols, end, the kept tree; each run length and the end,
// the runs read one at a time and in stretches.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <span>

#include "FuzzInputs.h"
#include "FuzzSupport.h"
#include "VideoPictures.h"
#include "util/ByteOrder.h"
#include "video/CodeTree.h"
#include "video/RunSection.h"
#include "video/SymbolSection.h"
#include "video/TileGrid.h"

namespace {

using namespace qv;
using namespace qv::fuzz;

void Require(bool same) {
    if (!same) {
        std::abort();
    }
}

constexpr int kSectionsPerPayload = 24;
constexpr uint32_t kRunsPerSection = 6000;

struct TreePair {
    CodeTree kept, scratch;
    bool Allocate() { return kept.Allocate() && scratch.Allocate(); }
};

// Trees of both ways live across the sections of an input, so root-0 sections meet trees
// carried earlier and their tables.
struct Sections {
    TreePair table, walk;
    std::unique_ptr<uint8_t[]> tableSymbols{new uint8_t[kTileLumaSamples]};
    std::unique_ptr<uint8_t[]> walkSymbols{new uint8_t[kTileLumaSamples]};

    void CompareSymbols(std::span<const uint8_t> payload, size_t position, uint8_t tableMode,
                        uint32_t capacity) {
        const auto byTable =
            ReadSymbolSection(payload.data(), payload.size(), position, tableMode, 1, table.kept,
                              table.scratch, tableSymbols.get(), capacity, SymbolDecoding::kTable);
        const auto byWalk =
            ReadSymbolSection(payload.data(), payload.size(), position, tableMode, 1, walk.kept,
                              walk.scratch, walkSymbols.get(), capacity, SymbolDecoding::kNodeWalk);
        Require(byTable.has_value() == byWalk.has_value());
        Require(table.kept.root == walk.kept.root);
        if (byTable) {
            Require(byTable->count == byWalk->count && byTable->end == byWalk->end);
            Require(std::memcmp(tableSymbols.get(), walkSymbols.get(), byTable->count) == 0);
        }
    }
};

void CompareRuns(std::span<const uint8_t> payload, size_t position) {
    const std::optional<uint32_t> stored = StoredRunCount(payload.data(), payload.size(), position);
    if (!stored) {
        return;
    }
    RunReader walk(payload.data(), payload.size(), position + 4);
    RunTableReader table(payload.data(), payload.size(), position + 4);
    const uint32_t runs = *stored % kRunsPerSection;
    for (uint32_t r = 0; r < runs; ++r) {
        uint32_t byWalk = 0, byTable = 0;
        const bool walked = walk.Next(byWalk);
        Require(table.Next(byTable) == walked);
        if (!walked) {
            // Where a failed reader stops is not used; the failure must stick.
            Require(!table.Next(byTable));
            return;
        }
        Require(byWalk == byTable);
    }
    Require(walk.End() == table.End());
}

// The same runs taken in stretches of `stretch` at a time.
void CompareTakenRuns(std::span<const uint8_t> payload, size_t position, uint32_t stretch) {
    const std::optional<uint32_t> stored = StoredRunCount(payload.data(), payload.size(), position);
    if (!stored) {
        return;
    }
    RunReader walk(payload.data(), payload.size(), position + 4);
    RunTableReader table(payload.data(), payload.size(), position + 4);
    uint32_t taken[kRunsPerSection];
    for (uint32_t left = *stored % kRunsPerSection; left > 0;) {
        const uint32_t asked = std::min(left, stretch);
        const uint32_t count = table.Take(taken, asked);
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t byWalk = 0;
            Require(walk.Next(byWalk) && byWalk == taken[i]);
        }
        if (count < asked) {
            uint32_t byWalk = 0;
            Require(!walk.Next(byWalk) && table.Take(taken, 1) == 0);
            return;
        }
        left -= count;
    }
    Require(walk.End() == table.End());
}

void CompareSections(Sections& sections, const VideoPictureInput& picture) {
    ExactBuffer exact(picture.payload);
    const std::span<const uint8_t> payload(exact.Data(), exact.Size());
    // Small capacities stop sections early, in the middle of the table's lookups.
    const uint32_t capacity =
        picture.control & 16 ? 1 + static_cast<uint32_t>(picture.tileMask % 61) : kTileLumaSamples;
    int compared = 0;
    for (size_t at = 0; at + 1 < payload.size() && compared < kSectionsPerPayload; ++at) {
        const uint8_t letter = payload[at], kind = payload[at + 1];
        if (letter != 'Y' && letter != 'U' && letter != 'V') {
            continue;
        }
        if (kind == 'H') {
            sections.CompareSymbols(payload, at + 2, picture.videoAttributes & 0x3F, capacity);
            ++compared;
        } else if (kind == 'W') {
            CompareRuns(payload, at + 2);
            CompareTakenRuns(payload, at + 2, 1 + picture.tileMask % 300);
            ++compared;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputCursor cursor({data, size});
    const VideoDecoderInput input = ReadVideoDecoderInput(cursor);
    const std::optional<VideoDecoderLimits> limits = VideoDecoderLimitsFor(input.resolutionCode);
    if (!limits) {
        return 0;
    }
    FuzzedDecoder byTable(input, *limits);
    FuzzedDecoder byWalk(input, *limits);
    Sections sections;
    if (!byTable.Prepare() || !byWalk.Prepare() || !sections.table.Allocate() ||
        !sections.walk.Allocate()) {
        return 0;
    }
    byWalk.Decoder().UseNodeWalk(true);
    for (int picture = 0; picture < VideoDecoderInput::kMaxPictures && !cursor.AtEnd(); ++picture) {
        const VideoPictureInput next = ReadVideoPicture(cursor);
        Require(byTable.Decode(next) == byWalk.Decode(next));
        Require(byTable.SameStateAs(byWalk));
        CompareSections(sections, next);
    }
    return 0;
}
