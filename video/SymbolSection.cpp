// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/SymbolSection.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "util/ByteOrder.h"
#include "video/BitReader.h"
#include "video/BitWindow.h"
#include "video/CodeTable.h"

namespace qv {
namespace {

// Reads the records of nodes 256 to root into tree. Every child must be at most root
// (node 256's record is ignored), and a tree whose inner records are all zero describes
// no code.
bool ReadCarriedTree(const uint8_t* payload, size_t length, size_t& position, uint32_t root,
                     CodeTree& tree) {
    const size_t recordBytes = size_t{root - kEndLeaf + 1} * 4;
    if (recordBytes > length - position) {
        return false;
    }
    tree.tableReady = false;
    const uint8_t* record = payload + position;
    bool anyChild = false;
    for (uint32_t node = kEndLeaf; node <= root; ++node, record += 4) {
        const uint32_t zero = LoadU16BigEndian(record), one = LoadU16BigEndian(record + 2);
        if (node == kEndLeaf) {
            continue;
        }
        if (zero > root || one > root) {
            return false;
        }
        anyChild = anyChild || zero != 0 || one != 0;
        tree.children[node] = {static_cast<uint16_t>(zero), static_cast<uint16_t>(one)};
    }
    tree.root = root;
    position += recordBytes;
    return anyChild;
}

// The next code from the root, one node per bit: a byte value, kEndLeaf, or nothing when
// the payload ends first. A cycle among inner nodes never reaches a leaf; the payload's
// end stops it.
std::optional<uint32_t> WalkCode(BitReader& bits, const CodeTree& tree) {
    const auto* children = tree.children.get();
    uint32_t node = tree.root;
    while (node > kEndLeaf && !bits.Failed()) {
        node = children[node][bits.Bit()];
    }
    if (bits.Failed()) {
        return std::nullopt;
    }
    return node;
}

// Symbols from count on, by the node walk, until the end code, the payload's end or
// capacity.
SymbolSection WalkSymbols(BitReader& bits, const CodeTree& tree, uint8_t* symbols, uint32_t count,
                          uint32_t capacity) {
    while (count < capacity) {
        const std::optional<uint32_t> code = WalkCode(bits, tree);
        if (!code || *code == kEndLeaf) {
            break;
        }
        symbols[count++] = static_cast<uint8_t>(*code);
    }
    return {count, bits.BytePosition()};
}

// Symbols read by the walk before a tree's table is built: sections shorter than this
// (tiles of few runs) never pay for a table.
constexpr uint32_t kWalkedBeforeTable = 48;
// Lookups per refill: each takes at most kCodeTableBits of the 57 bits a refill holds.
constexpr uint32_t kLookupsPerRefill = 5;

// The same symbols, end and failure point as the walk, through the tree's table: the walk
// reads only codes longer than the table and the last bytes of the payload.
SymbolSection TableSymbols(const uint8_t* payload, size_t length, uint64_t bit,
                           const CodeTree& tree, uint8_t* symbols, uint32_t count,
                           uint32_t capacity) {
    const uint32_t* table = tree.table.get();
    BitWindow window(payload, length, bit);
    while (capacity - count > kMostSymbolsPerCode * kLookupsPerRefill && window.Refill()) {
        uint32_t entry = 0;
        for (uint32_t i = 0; i < kLookupsPerRefill; ++i) {
            entry = table[window.Peek(kCodeTableBits)];
            if (CodeSymbols(entry) == 0) {
                break;
            }
            // Four bytes whatever the symbols: those beyond count are overwritten later.
            std::memcpy(symbols + count, &entry, 4);
            count += CodeSymbols(entry);
            window.Skip(CodeBits(entry));
        }
        if (CodeSymbols(entry) != 0) {
            continue;
        }
        if (CodeEnds(entry)) {
            window.Skip(CodeBits(entry));
            return {count, ByteAfter(window.Position())};
        }
        BitReader bits = BitReader::AtBit(payload, length, window.Position());
        const std::optional<uint32_t> code = WalkCode(bits, tree);
        if (!code || *code == kEndLeaf) {
            return {count, bits.BytePosition()};
        }
        symbols[count++] = static_cast<uint8_t>(*code);
        window = BitWindow(payload, length, bits.BitPosition());
    }
    BitReader bits = BitReader::AtBit(payload, length, window.Position());
    return WalkSymbols(bits, tree, symbols, count, capacity);
}

SymbolSection DecodeSymbols(const uint8_t* payload, size_t length, size_t position, CodeTree& tree,
                            uint8_t* symbols, uint32_t capacity, SymbolDecoding decoding) {
    BitReader bits(payload, length, position);
    if (decoding == SymbolDecoding::kNodeWalk) {
        return WalkSymbols(bits, tree, symbols, 0, capacity);
    }
    uint32_t count = 0;
    if (!tree.tableReady) {
        const uint32_t walked = std::min(capacity, kWalkedBeforeTable);
        const SymbolSection start = WalkSymbols(bits, tree, symbols, 0, walked);
        if (start.count < walked || walked == capacity) {
            return start;
        }
        BuildCodeTable(tree);
        count = start.count;
    }
    return TableSymbols(payload, length, bits.BitPosition(), tree, symbols, count, capacity);
}

}  // namespace

std::optional<SymbolSection> ReadSymbolSection(const uint8_t* payload, size_t length,
                                               size_t position, uint8_t tableMode,
                                               int32_t tablesValid, CodeTree& kept,
                                               CodeTree& scratch, uint8_t* symbols,
                                               uint32_t capacity, SymbolDecoding decoding) {
    const bool keepsTrees = tableMode == kTableModeKeep || tableMode == kTableModeKept;
    if ((!keepsTrees && tableMode != kTableModeOwn) ||
        (tableMode == kTableModeKept && !tablesValid) || position > length ||
        length - position < 2) {
        return std::nullopt;
    }
    const uint32_t root = LoadU16BigEndian(payload + position);
    position += 2;
    if (keepsTrees && root == 0) {
        if (kept.root == 0) {
            return std::nullopt;
        }
        return DecodeSymbols(payload, length, position, kept, symbols, capacity, decoding);
    }
    if (root < kFirstInnerNode || root > kMaxRoot ||
        !ReadCarriedTree(payload, length, position, root, scratch)) {
        return std::nullopt;
    }
    if (keepsTrees) {
        std::swap(kept, scratch);
        return DecodeSymbols(payload, length, position, kept, symbols, capacity, decoding);
    }
    return DecodeSymbols(payload, length, position, scratch, symbols, capacity, decoding);
}

}  // namespace qv
