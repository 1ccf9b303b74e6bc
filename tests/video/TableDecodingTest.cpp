// SPDX-License-Identifier: GPL-3.0-or-later
// The table-driven symbol and run decoding against the walk through the code tree one
// node per bit, which stays as the reference: same symbols, run lengths, ends, failures
// and planes on well-formed, cut and damaged input.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "VideoTestSupport.h"
#include "video/CodeTree.h"
#include "video/RunSection.h"
#include "video/SymbolSection.h"
#include "writer/CodeTreeBuilder.h"
#include "writer/SyntheticSource.h"
#include "writer/VideoSectionWriter.h"

namespace qv {
namespace {

// Feeds the same bytes to table decoding and to node-by-node decoding and demands equal outcomes.
// The writer code produces sections and pictures, the tests cut, extend or damage them, and both
// sides get identical input. A tree kept from one section can serve the next, so each side owns
// its trees, readers and planes; sharing them would let one side's mistake spoil or hide in the
// other's result. Random input comes from fixed seeds, so a failing case comes back on the next
// run.
struct TableTrees {
    CodeTree kept, scratch;
    TableTrees() {
        kept.Allocate();
        scratch.Allocate();
    }
};

// Both ways from the same trees' state: the same result, end, symbols and kept tree.
void ExpectSameSection(const std::vector<uint8_t>& body, size_t length, uint8_t tableMode,
                       uint32_t capacity, TableTrees& byTable, TableTrees& byWalk) {
    // Both buffers start zeroed and are two bytes longer than the capacity given to the readers;
    // only the first count bytes are compared in the end.
    std::vector<uint8_t> tableSymbols(capacity + 2), walkSymbols(capacity + 2);
    const auto table =
        ReadSymbolSection(body.data(), length, 0, tableMode, 1, byTable.kept, byTable.scratch,
                          tableSymbols.data(), capacity, SymbolDecoding::kTable);
    const auto walk =
        ReadSymbolSection(body.data(), length, 0, tableMode, 1, byWalk.kept, byWalk.scratch,
                          walkSymbols.data(), capacity, SymbolDecoding::kNodeWalk);
    // An ASSERT in this helper leaves the helper, not the test that called it, so a loop around it
    // goes on with its next case. Past this line both results exist or neither does, which is why
    // testing walk alone is enough below.
    ASSERT_EQ(table.has_value(), walk.has_value());
    // Compared ahead of the early return, so a section that fails must also leave the same kept
    // root on both sides.
    EXPECT_EQ(byTable.kept.root, byWalk.kept.root);
    if (!walk) {
        return;
    }
    // Both lists are cut to walk->count below, so a differing count has to stop the comparison
    // here or the resize would hide it.
    ASSERT_EQ(table->count, walk->count);
    EXPECT_EQ(table->end, walk->end);
    tableSymbols.resize(walk->count);
    walkSymbols.resize(walk->count);
    EXPECT_EQ(tableSymbols, walkSymbols);
}

// A section body: root, the tree's records and the codes of symbols, the end code when
// asked, then tail bytes.
std::vector<uint8_t> SectionBody(const CodeBook& book, const std::vector<uint8_t>& symbols,
                                 bool endCode, const std::vector<uint8_t>& tail) {
    std::vector<uint8_t> body;
    // The capacity argument decides about the end code: with 300 symbols, 301 leaves the list one
    // short of full and the code is written, while 300 is filled exactly and needs none.
    WriteSymbolSection(body, 'Y', 0, book, true, symbols,
                       endCode ? static_cast<uint32_t>(symbols.size()) + 1
                               : static_cast<uint32_t>(symbols.size()));
    // The tests start the reader at offset 0 and it expects the root there, so the two bytes ahead
    // of the root have to go.
    body.erase(body.begin(), body.begin() + 2);  // the marker
    body.insert(body.end(), tail.begin(), tail.end());
    return body;
}

std::array<uint32_t, kCodeLeaves> Counts(const std::vector<std::pair<uint32_t, uint32_t>>& leaves) {
    // Leaves that are not listed keep a count of zero, and a leaf listed twice keeps its last
    // count.
    std::array<uint32_t, kCodeLeaves> counts{};
    for (const auto& [leaf, count] : leaves) {
        counts[leaf] = count;
    }
    return counts;
}

TEST(TableDecoding, SymbolSectionsMatchTheWalkAtEveryCutAndCapacity) {
    std::vector<std::pair<uint32_t, uint32_t>> even, skewed, few = {{7, 5}, {200, 3}, {256, 1}};
    // 257 leaves with equal counts: 256 codes of eight bits would already use up every pattern, so
    // at least one code here is longer than a byte.
    for (uint32_t leaf = 0; leaf <= 256; ++leaf) {
        even.push_back({leaf, 1});
    }
    // Fibonacci counts: codes up to about 30 bits, far longer than the table.
    uint32_t a = 1, b = 1;
    // The comma steps run left to right: swap, then add. From a = 1, b = 1 the pushed counts are
    // 1, 1, 2, 3, 5 and so on, and leaf * 8 ends at 232, clear of leaf 256.
    for (uint32_t leaf = 0; leaf < 30; ++leaf, std::swap(a, b), b += a) {
        skewed.push_back({leaf * 8, a});
    }
    skewed.push_back({256, 1});
    const struct {
        const char* name;
        CodeBook book;
    } trees[] = {{"even", BuildCodeBook(Counts(even))},
                 {"skewed", BuildCodeBook(Counts(skewed))},
                 {"few", BuildCodeBook(Counts(few))}};
    // Values are taken straight from the engine with a remainder. The standard fixes the output of
    // mt19937 but not that of its distributions, so the input is the same with every library.
    std::mt19937 random(16);
    for (const auto& tree : trees) {
        std::vector<uint8_t> covered;
        // Symbols can only be drawn from leaves the book has a code for. Leaf 256 stays out, as it
        // does not fit a byte and is the end code.
        for (uint32_t leaf = 0; leaf < 256; ++leaf) {
            if (tree.book.Covers(leaf)) {
                covered.push_back(static_cast<uint8_t>(leaf));
            }
        }
        // The 12 random tail bytes give a reader that runs on something to decode. Without an end
        // code and with capacity 4800, decoding does continue into them after the 300th symbol.
        std::vector<uint8_t> symbols(300), tail(12);
        for (uint8_t& symbol : symbols) {
            symbol = covered[random() % covered.size()];
        }
        for (uint8_t& byte : tail) {
            byte = static_cast<uint8_t>(random());
        }
        for (bool endCode : {true, false}) {
            const std::vector<uint8_t> body = SectionBody(tree.book, symbols, endCode, tail);
            // Up to 299 the output fills before the 300 symbols are used up, while 4800 leaves the
            // end code or the end of the data to stop the reader.
            for (uint32_t capacity : {1u, 9u, 10u, 11u, 299u, 4800u}) {
                // Lengths 0 and 1 cut the root itself, the next ones the tree's records, the later
                // ones the codes and the tail.
                for (size_t length = 0; length <= body.size(); ++length) {
                    SCOPED_TRACE(std::string(tree.name) + " end " + std::to_string(endCode) +
                                 " capacity " + std::to_string(capacity) + " length " +
                                 std::to_string(length));
                    // New trees for each length, so that nothing kept from one cut can help the
                    // next one succeed.
                    TableTrees byTable, byWalk;
                    ExpectSameSection(body, length, 0, capacity, byTable, byWalk);
                }
            }
        }
    }
}

TEST(TableDecoding, KeptTreesAndTheirTablesFollowEveryCarriedTree) {
    // Alternating carried trees and root-0 sections: a table made for one tree must never
    // decode the codes of the next.
    std::vector<std::pair<uint32_t, uint32_t>> first = {{1, 40}, {2, 30}, {3, 20}, {256, 1}};
    // The two trees have no byte value in common, 1 to 3 against 7 to 9, so codes read with the
    // wrong tree or a stale table give visibly wrong symbols.
    std::vector<std::pair<uint32_t, uint32_t>> second = {{9, 1}, {8, 2}, {7, 40}, {256, 3}};
    const CodeBook books[] = {BuildCodeBook(Counts(first)), BuildCodeBook(Counts(second))};
    std::vector<uint8_t> symbols(200);
    for (size_t i = 0; i < symbols.size(); ++i) {
        symbols[i] = static_cast<uint8_t>(i % 3 + 1);
    }
    // These live through all rounds, unlike the trees in the other tests, because what is kept
    // between sections is the subject here.
    TableTrees byTable, byWalk;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const CodeBook& book = books[round % 2];
        std::vector<uint8_t> own = symbols;
        if (round % 2) {
            for (uint8_t& symbol : own) {
                // Moves 1, 2, 3 to 7, 8, 9, the values the second book has codes for.
                symbol = static_cast<uint8_t>(symbol + 6);
            }
        }
        const std::vector<uint8_t> carried = SectionBody(book, own, true, {});
        // Has to come before the section below, which carries no tree and relies on the one this
        // call leaves in kept. Over four rounds each book replaces the other and the first one
        // also returns.
        ExpectSameSection(carried, carried.size(), 21, 4800, byTable, byWalk);
        std::vector<uint8_t> reuse;
        WriteSymbolSection(reuse, 'Y', 0, book, false, own, 4800);
        reuse.erase(reuse.begin(), reuse.begin() + 2);
        ExpectSameSection(reuse, reuse.size(), 42, 4800, byTable, byWalk);
    }
}

TEST(TableDecoding, RandomTreesAndBitsMatchTheWalk) {
    // TableTrees of random children (cycles, unreachable nodes, leaves at any depth) over random
    // codes.
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        // Gives 1 to 40 inner nodes, counted from kFirstInnerNode up to and including the root.
        const uint32_t root = kFirstInnerNode + random() % 40;
        std::vector<uint8_t> body = {static_cast<uint8_t>(root >> 8), static_cast<uint8_t>(root)};
        // Each record is two children of two bytes, high byte first, and the records begin at
        // kEndLeaf, ahead of the inner nodes. Nothing stops a child from naming its own node or
        // one above it, which is where the cycles come from.
        for (uint32_t node = kEndLeaf; node <= root; ++node) {
            for (int child = 0; child < 2; ++child) {
                // Mostly inner nodes, so that some codes are long.
                const uint32_t value =
                    random() % 3 == 0 ? random() % 257 : kFirstInnerNode + random() % (root - 256);
                body.push_back(static_cast<uint8_t>(value >> 8));
                body.push_back(static_cast<uint8_t>(value));
            }
        }
        // Between 0 and 199 whole bytes follow the tree, so some rounds have no codes at all.
        const size_t bits = random() % 200;
        for (size_t i = 0; i < bits; ++i) {
            body.push_back(static_cast<uint8_t>(random()));
        }
        SCOPED_TRACE(round);
        TableTrees byTable, byWalk;
        // Odd rounds have ample room; even ones get 1 to 23 symbols, for example 23 in round 22
        // and 2 in round 24. Whether a round decodes or fails is left open, only agreement counts.
        ExpectSameSection(body, body.size(), 0, round % 2 ? 4800 : 1 + round % 23, byTable, byWalk);
    }
}

TEST(TableDecoding, RunsMatchTheReaderAtEveryCut) {
    // Lengths of every class, the class boundaries and the largest.
    std::vector<uint32_t> lengths = {1, 4, 5, 8, 9, 16, 17, 32, 33, 48, 49, 80, 81, 144, 145};
    for (int k = 0; k < kRunClasses; ++k) {
        // The shortest and the longest run of the class; with extraBits 0 they are the same
        // length, which is then simply written twice.
        lengths.push_back(kRunLengthClasses[k].base + 1);
        lengths.push_back(kRunLengthClasses[k].base +
                          (uint32_t{1} << kRunLengthClasses[k].extraBits));
    }
    std::mt19937 random(3);
    for (int i = 0; i < 200; ++i) {
        lengths.push_back(1 + random() % (i % 2 ? 20 : 300));
    }
    std::vector<uint8_t> section;
    WriteRunSection(section, 'Y', 0, 0, lengths);
    section.erase(section.begin(), section.begin() + 6);  // the marker and the count
    // 17 one-bits: the class no run may have.
    section.insert(section.end(), {0xFF, 0xFF, 0xC0});
    for (size_t length = 0; length <= section.size(); ++length) {
        SCOPED_TRACE(length);
        RunReader walk(section.data(), length, 0);
        RunTableReader table(section.data(), length, 0);
        // Goes one run past the written ones, so the bytes behind the last run are tried as well.
        for (size_t r = 0; r <= lengths.size(); ++r) {
            uint32_t byWalk = 0, byTable = 0;
            const bool walked = walk.Next(byWalk);
            ASSERT_EQ(table.Next(byTable), walked) << "run " << r;
            if (!walked) {
                EXPECT_FALSE(table.Next(byTable)) << "a failure sticks";
                break;
            }
            ASSERT_EQ(byTable, byWalk) << "run " << r;
            // End is compared after each run, so a table reader that looks up several runs at once
            // must still report the end of the run it just handed out.
            ASSERT_EQ(table.End(), walk.End()) << "run " << r;
        }
    }
}

TEST(TableDecoding, RunsTakenInStretchesMatchTheReader) {
    std::vector<uint32_t> lengths;
    std::mt19937 random(5);
    // Every ninth run is 81 to 2080 long; the others are 1 to 8 for odd i and 1 to 80 for even i.
    for (int i = 0; i < 400; ++i) {
        // Mostly the short codes that come three a lookup, some longer than the table.
        lengths.push_back(i % 9 == 0 ? 81 + random() % 2000 : 1 + random() % (i % 2 ? 8 : 80));
    }
    std::vector<uint8_t> section;
    WriteRunSection(section, 'Y', 0, 0, lengths);
    section.erase(section.begin(), section.begin() + 6);
    section.insert(section.end(), {0xFF, 0xFF, 0xC0});
    // Stretches of 1, 2, 4 and 5 do not line up with three runs a lookup, so a group gets split
    // between calls. 1000 exceeds the 400 runs written, so its first call already comes back
    // short.
    for (const uint32_t stretch : {1u, 2u, 3u, 4u, 5u, 256u, 1000u}) {
        // Visits 0, 1, 3, 7, 10, 11, 13, 17 and so on, a sample of the cuts that keeps seven
        // stretches affordable.
        for (size_t length = 0; length <= section.size(); length += 1 + length % 5) {
            SCOPED_TRACE(testing::Message() << "stretch " << stretch << ", length " << length);
            RunReader walk(section.data(), length, 0);
            RunTableReader table(section.data(), length, 0);
            std::vector<uint32_t> taken(stretch);
            bool failed = false;
            while (!failed) {
                const uint32_t count = table.Take(taken.data(), stretch);
                for (uint32_t i = 0; i < count; ++i) {
                    uint32_t byWalk = 0;
                    ASSERT_TRUE(walk.Next(byWalk));
                    ASSERT_EQ(taken[i], byWalk);
                }
                // A short count is how Take reports the end or a failure, and it is the only way
                // out of this loop. End is compared after full stretches only.
                failed = count < stretch;
                if (!failed) {
                    ASSERT_EQ(table.End(), walk.End());
                }
            }
            // The walk has now consumed exactly the runs the table gave. If it could read one
            // more, the table would have stopped too early.
            uint32_t byWalk = 0;
            EXPECT_FALSE(walk.Next(byWalk)) << "the walk fails at the same run";
            EXPECT_EQ(table.Take(taken.data(), stretch), 0u) << "a failure sticks";
        }
    }
}

// Two decoders over the same pictures, one of them walking; after every picture both
// have the same result, failure, tables state and planes.
class BothWays {
  public:
    // Only this side is switched; the other stays with the decoder's default way.
    BothWays() { byWalk.decoder.UseNodeWalk(true); }

    void Decode(const std::vector<uint8_t>& payload, uint8_t videoAttributes) {
        const int table = byTable.Decode(payload, videoAttributes);
        ASSERT_EQ(table, byWalk.Decode(payload, videoAttributes));
        EXPECT_EQ(byTable.failure, byWalk.failure);
        EXPECT_EQ(byTable.tablesValid, byWalk.tablesValid);
        EXPECT_EQ(byTable.tileValid, byWalk.tileValid);
        // Planes are compared after failures too, so a picture given up halfway must leave the
        // same samples behind on both sides.
        for (int p = 0; p < 3; ++p) {
            EXPECT_EQ(byTable.reference.Plane(p), byWalk.reference.Plane(p)) << "plane " << p;
            EXPECT_EQ(byTable.output.Plane(p), byWalk.output.Plane(p)) << "plane " << p;
        }
    }
    void Decode(const EncodedVideo& picture) { Decode(picture.payload, picture.videoAttributes); }

  private:
    test::DecoderHarness byTable{0};
    test::DecoderHarness byWalk{0};
};

TEST(TableDecoding, PicturesDecodeTheSameWholeCutAndDamaged) {
    std::array<uint8_t, kMaxTiles> everyMode{};
    for (size_t tile = 0; tile < everyMode.size(); ++tile) {
        // Forces the four tile modes in turn, 0, 1, 2, 3, 0 and so on, so each of them occurs in
        // one picture.
        everyMode[tile] = static_cast<uint8_t>(tile % 4);
    }
    VideoEncoder encoder;
    std::vector<EncodedVideo> pictures;
    // The ASSERT returns from the lambda alone, so a picture that fails to encode is missing from
    // the list and the test runs on with the rest.
    const auto add = [&](std::optional<EncodedVideo> picture) {
        ASSERT_TRUE(picture);
        pictures.push_back(std::move(*picture));
    };
    add(encoder.EncodeKeyFrame(NoisePicture(640, 480, 1), {.tableMode = kTableModeKeep}));
    add(encoder.EncodeDifferenceFrame(NoisePicture(640, 480, 2), {}));
    add(encoder.EncodeKeyFrame(SyntheticPicture(640, 480, 0), {.tableMode = kTableModeKeep}));
    add(encoder.EncodeKeyFrame(SyntheticPicture(640, 480, 1),
                               {.relative = true, .tableMode = kTableModeKept}));
    add(encoder.EncodeDifferenceFrame(SyntheticPicture(640, 480, 2), {}));
    // Output unlike the reference everywhere, so that unchanged tiles show in the output.
    add(encoder.EncodeKeyFrame(NoisePicture(640, 480, 3),
                               {.relative = true, .tableMode = kTableModeKept}));
    add(encoder.EncodeDifferenceFrame(SyntheticPicture(640, 480, 3),
                                      {.fine = true, .forcedModes = everyMode}));
    add(encoder.EncodeDifferenceFrame(
        SyntheticPicture(640, 480, 4),
        {.tableMode = kTableModeKeep, .carryTrees = true, .forcedModes = {}}));
    add(encoder.EncodeKeyFrame(SyntheticPicture(640, 480, 5), {.tableMode = kTableModeOwn}));

    // One pair sees the intact sequence only. The other also sees eight altered versions of each
    // picture and is not reset in between, so whatever they leave behind carries on.
    BothWays whole, damaged;
    std::mt19937 random(5);
    for (const EncodedVideo& picture : pictures) {
        whole.Decode(picture);
        // Each picture cut short and with bytes changed, after its predecessors whole.
        for (int variant = 0; variant < 8; ++variant) {
            std::vector<uint8_t> payload = picture.payload;
            if (variant % 2) {
                // Variants 1, 3, 5 and 7 keep 2, 4, 6 and 8 ninths of the payload.
                payload.resize(payload.size() * (variant + 1) / 9);
            } else {
                for (int flip = 0; flip < 3; ++flip) {
                    // The first 24 bytes stay as they are, and the payload must be longer than
                    // that or the remainder would divide by zero. The XOR value is 1 to 255, so
                    // each flip really changes its byte.
                    payload[24 + random() % (payload.size() - 24)] ^=
                        static_cast<uint8_t>(1 + random() % 255);
                }
            }
            SCOPED_TRACE(variant);
            damaged.Decode(payload, picture.videoAttributes);
        }
        // The intact picture comes last, so that the next one is decoded after its proper
        // predecessor.
        damaged.Decode(picture);
    }
}

}  // namespace
}  // namespace qv
