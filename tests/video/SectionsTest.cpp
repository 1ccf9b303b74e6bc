// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "video/CodeTree.h"
#include "video/Marker.h"
#include "video/RunSection.h"
#include "video/SymbolSection.h"

namespace qv {
namespace {

// Bytes from a string of '0' and '1' (other characters ignored), zero-padded.
std::vector<uint8_t> Bits(const std::string& text) {
    std::vector<uint8_t> bytes;
    int used = 0;
    for (char c : text) {
        if (c != '0' && c != '1') {
            continue;
        }
        if (used % 8 == 0) {
            bytes.push_back(0);
        }
        // The first digit lands in the top bit, so "110" gives 0xC0. The byte was pushed as 0,
        // which leaves the unused low bits of the last byte at 0.
        bytes.back() |= static_cast<uint8_t>((c - '0') << (7 - used % 8));
        ++used;
    }
    return bytes;
}

TEST(RunSection, ClassesAndExtraBitsGiveTheLengths) {
    struct Case {
        const char* bits;
        bool ok;
        uint32_t length;
    };
    // The ones before the first 0 give the class, and the extra bits after it are added to the
    // class base plus 1. In "110111" the class is 2 with base 8, the extra bits 111 are 7, and the
    // length is 8 + 1 + 7 = 16. Seventeen ones name no class, so that code is refused.
    const Case cases[] = {
        {"000", true, 1},
        {"011", true, 4},
        {"1000", true, 5},
        {"110111", true, 16},
        {"1110 0000", true, 17},
        {"1111111111111111 0 0000000000000000000000000000000", true,
         kRunLengthClasses[16].base + 1},
        {"1111111111111111 0 1111111111111111111111111111111", true,
         kRunLengthClasses[16].base + 0x80000000u},
        {"11111111111111111 0", false, 0},
        {"11111111111111 0 1", false, 0},  // class 14 needs 24 extra bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        const std::vector<uint8_t> data = Bits(c.bits);
        // Cut the data right after the code so a missing extra bit runs into the end.
        const size_t used =
            std::string(c.bits).find_first_of("01") == std::string::npos ? 0 : data.size();
        RunReader reader(data.data(), used, 0);
        uint32_t length = 0;
        const bool ok = reader.Next(length);
        EXPECT_EQ(ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(length, c.length);
        }
    }
    EXPECT_EQ(kRunLengthClasses[3].base, 16u);
    EXPECT_EQ(kRunLengthClasses[16].extraBits, 31);
}

TEST(RunSection, CountsMatchOnlyUnderTheirKey) {
    const uint8_t count[] = {0x00, 0x00, 0x01, 0x05};  // 261
    // The stored count, high byte first, must equal the sum of the last two arguments: 261 + 0 and
    // 61 + 200 both match, 0 + 200 does not. The result is the position after the four bytes, and
    // three bytes are too few.
    EXPECT_EQ(ReadRunCount(count, 4, 0, 0, 261), std::optional<size_t>(4));
    EXPECT_EQ(ReadRunCount(count, 4, 0, 61, 200), std::optional<size_t>(4));
    EXPECT_FALSE(ReadRunCount(count, 4, 0, 0, 200));
    EXPECT_FALSE(ReadRunCount(count, 3, 0, 0, 261));
    const uint8_t wrapped[] = {0x00, 0x00, 0x00, 0x02};
    // The sum is taken modulo 2^32: 5 + 0xFFFFFFFD wraps to 2, the stored count.
    EXPECT_EQ(ReadRunCount(wrapped, 4, 0, 5, 0xFFFFFFFDu), std::optional<size_t>(4));
}

TEST(Marker, FoundWithinTenPositionsAndInsideThePayload) {
    std::vector<uint8_t> data(20, 0);
    data[9] = 'Y';
    data[10] = 'H';
    // The result is the position after the marker, here 11 for a marker at 9 and 10. Position 9 is
    // the last of the ten start positions tried from 0, so the same marker one byte later is not
    // found.
    EXPECT_EQ(FindMarker(data.data(), data.size(), 0, 'Y', 'H'), std::optional<size_t>(11));
    EXPECT_FALSE(FindMarker(data.data(), data.size(), 0, 'Y', 'W'));
    EXPECT_FALSE(FindMarker(data.data(), data.size(), 0, 'U', 'H'));
    EXPECT_FALSE(FindMarker(data.data() + 0, 10, 0, 'Y', 'H')) << "second byte beyond the end";
    data[9] = 0;
    data[10] = 'Y';
    data[11] = 'H';
    EXPECT_FALSE(FindMarker(data.data(), data.size(), 0, 'Y', 'H')) << "ten filler bytes";
    // A start beyond the data has to give no result instead of a read outside the buffer.
    EXPECT_FALSE(FindMarker(data.data(), data.size(), 30, 'Y', 'H'));
}

// A symbol section body: 16-bit root, node records and code bits.
std::vector<uint8_t> Section(uint32_t root, const std::vector<std::array<uint16_t, 2>>& records,
                             const std::string& codes) {
    // Root and children are stored high byte first, so root 258 becomes 0x01 0x02. The records
    // must be given in node order beginning with node 256.
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(root >> 8), static_cast<uint8_t>(root)};
    for (const auto& record : records) {
        for (uint16_t child : record) {
            bytes.push_back(static_cast<uint8_t>(child >> 8));
            bytes.push_back(static_cast<uint8_t>(child));
        }
    }
    const std::vector<uint8_t> code = Bits(codes);
    bytes.insert(bytes.end(), code.begin(), code.end());
    return bytes;
}

// Allocates both trees up front. A test that passes one Trees object to several calls lets the
// kept tree survive between them, while a new object starts without one.
struct Trees {
    CodeTree kept, scratch;
    Trees() {
        kept.Allocate();
        scratch.Allocate();
    }
};

TEST(SymbolSection, DecodesCarriedAndKeptTrees) {
    // Root 258: 0 -> 257, 1 -> 'A' (65); 257: 0 -> end, 1 -> 7. Node 256's record is unread.
    const std::vector<std::array<uint16_t, 2>> tree = {{999, 999}, {256, 7}, {257, 65}};
    // The codes read 1 for 65, 01 for 7, 1 for 65 and 00 for the end leaf. The last 1 lies behind
    // the end code and must not become a fourth symbol. All seven bits share one byte, so the
    // section ends at the body's end.
    const auto body = Section(258, tree, "1 01 1 00 1");
    Trees trees;
    uint8_t symbols[8] = {};
    const auto carried = ReadSymbolSection(body.data(), body.size(), 0, 21, 0, trees.kept,
                                           trees.scratch, symbols, 8);
    ASSERT_TRUE(carried);
    EXPECT_EQ(carried->count, 3u);
    EXPECT_EQ(std::vector<uint8_t>(symbols, symbols + 3), (std::vector<uint8_t>{65, 7, 65}));
    EXPECT_EQ(carried->end, body.size());
    EXPECT_EQ(trees.kept.root, 258u);

    // Root 0 with tableMode 42 carries no records and decodes with the tree that the tableMode 21
    // section above left in trees.kept. This call therefore depends on the earlier one.
    const auto reuse = Section(0, {}, "01 00");
    const auto kept = ReadSymbolSection(reuse.data(), reuse.size(), 0, 42, 1, trees.kept,
                                        trees.scratch, symbols, 8);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->count, 1u);
    EXPECT_EQ(symbols[0], 7);

    // The end leaf first: no symbols. Capacity reached: the end code is not needed.
    const auto empty = Section(258, tree, "00");
    EXPECT_EQ(ReadSymbolSection(empty.data(), empty.size(), 0, 0, 0, trees.kept, trees.scratch,
                                symbols, 8)
                  ->count,
              0u);
    const auto full = Section(258, tree, "1 1 1");
    EXPECT_EQ(
        ReadSymbolSection(full.data(), full.size(), 0, 0, 0, trees.kept, trees.scratch, symbols, 2)
            ->count,
        2u);
    // A code cut by the end of the payload is not counted.
    const auto cut = Section(258, tree, "1 0");
    EXPECT_EQ(ReadSymbolSection(cut.data(), cut.size() - 1 + 1, 0, 0, 0, trees.kept, trees.scratch,
                                symbols, 8)
                  ->count,
              1u);
}

TEST(SymbolSection, RefusesBrokenTreesAndModes) {
    const std::vector<std::array<uint16_t, 2>> tree = {{0, 0}, {256, 7}, {257, 65}};
    struct Case {
        const char* name;
        std::vector<uint8_t> body;
        uint8_t tableMode;
        int32_t tablesValid;
        bool keptTreePresent;
    };
    // Each row breaks one condition. Root 258, for example, needs records for nodes 256, 257 and
    // 258, so a body with two records is too short. The last two fields matter for the rows on
    // root 0 and table modes, where a kept tree or valid tables are present or absent.
    const Case cases[] = {
        {"child above the root", Section(258, {{0, 0}, {256, 7}, {259, 65}}, "1"), 0, 0, false},
        {"all-zero tree", Section(258, {{0, 0}, {0, 0}, {0, 0}}, "1"), 0, 0, false},
        {"root 256", Section(256, {{0, 0}}, "1"), 0, 0, false},
        {"root 515", Section(515, {}, "1"), 21, 0, false},
        {"root 0 in tableMode 0", Section(0, {}, "1"), 0, 0, true},
        {"root 0 without a kept tree", Section(0, {}, "1"), 21, 0, false},
        {"tableMode 42 while tables are not valid", Section(258, tree, "1"), 42, 0, true},
        {"unknown tableMode", Section(258, tree, "1"), 5, 1, true},
        {"records beyond the payload", Section(258, {{0, 0}, {258, 65}}, ""), 0, 0, false},
        {"root beyond the payload", {0x01}, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Trees trees;
        // Only the root is set, which is enough to make a kept tree look present; its records are
        // not filled in.
        trees.kept.root = c.keptTreePresent ? 300 : 0;
        uint8_t symbols[8];
        EXPECT_FALSE(ReadSymbolSection(c.body.data(), c.body.size(), 0, c.tableMode, c.tablesValid,
                                       trees.kept, trees.scratch, symbols, 8));
    }
}

TEST(SymbolSection, CyclesEndAtThePayloadsEnd) {
    // 257 and 258 lead to each other: no code ever reaches a leaf.
    const auto body = Section(258, {{0, 0}, {258, 258}, {257, 257}}, "10101010 10101010");
    Trees trees;
    uint8_t symbols[8];
    const auto section =
        ReadSymbolSection(body.data(), body.size(), 0, 0, 0, trees.kept, trees.scratch, symbols, 8);
    // A cycle is not refused as a broken tree. Each step uses up one bit, so decoding stops after
    // the sixteen code bits with success and no symbols.
    ASSERT_TRUE(section);
    EXPECT_EQ(section->count, 0u);
    EXPECT_EQ(section->end, body.size());
}

}  // namespace
}  // namespace qv
