#include "video/SymbolSection.h"

#include <utility>

#include "util/ByteOrder.h"
#include "video/BitReader.h"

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

SymbolSection DecodeSymbols(const uint8_t* payload, size_t length, size_t position,
                            const CodeTree& tree, uint8_t* symbols, uint32_t capacity) {
    BitReader bits(payload, length, position);
    const auto* children = tree.children.get();
    uint32_t count = 0;
    while (count < capacity) {
        uint32_t node = tree.root;
        // A cycle among inner nodes never reaches a leaf; the payload's end stops it.
        while (node > kEndLeaf && !bits.Failed()) {
            node = children[node][bits.Bit()];
        }
        if (bits.Failed() || node == kEndLeaf) {
            break;
        }
        symbols[count++] = static_cast<uint8_t>(node);
    }
    return {count, bits.BytePosition()};
}

}  // namespace

std::optional<SymbolSection> ReadSymbolSection(const uint8_t* payload, size_t length,
                                               size_t position, uint8_t tableMode,
                                               int32_t tablesValid, CodeTree& kept,
                                               CodeTree& scratch, uint8_t* symbols,
                                               uint32_t capacity) {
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
        return DecodeSymbols(payload, length, position, kept, symbols, capacity);
    }
    if (root < kFirstInnerNode || root > kMaxRoot ||
        !ReadCarriedTree(payload, length, position, root, scratch)) {
        return std::nullopt;
    }
    if (keepsTrees) {
        std::swap(kept, scratch);
        return DecodeSymbols(payload, length, position, kept, symbols, capacity);
    }
    return DecodeSymbols(payload, length, position, scratch, symbols, capacity);
}

}  // namespace qv
