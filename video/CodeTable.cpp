// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/CodeTable.h"

#include <algorithm>
#include <array>

namespace qv {
namespace {

constexpr uint32_t kEndBit = 1u << 30;

uint32_t Entry(uint32_t symbols, uint32_t count, int bits) {
    return symbols | (count << 28) | (static_cast<uint32_t>(bits) << 24);
}

// Walks every path of up to kCodeTableBits bits from node; a cycle ends at that depth.
void FillFrom(const CodeTree& tree, uint32_t node, int depth, uint32_t prefix, uint32_t* single) {
    if (node <= kEndLeaf) {
        const uint32_t entry =
            node == kEndLeaf ? Entry(0, 0, depth) | kEndBit : Entry(node, 1, depth);
        const int free = kCodeTableBits - depth;
        std::fill_n(single + (prefix << free), size_t{1} << free, entry);
        return;
    }
    if (depth == kCodeTableBits) {
        single[prefix] = 0;
        return;
    }
    const auto& children = tree.children[node];
    FillFrom(tree, children[0], depth + 1, prefix << 1, single);
    FillFrom(tree, children[1], depth + 1, (prefix << 1) | 1u, single);
}

}  // namespace

void BuildCodeTable(CodeTree& tree) {
    std::array<uint32_t, kCodeTableEntries> single;
    FillFrom(tree, tree.root, 0, 0, single.data());
    for (uint32_t index = 0; index < kCodeTableEntries; ++index) {
        uint32_t entry = single[index];
        if (CodeSymbols(entry) == 1) {
            uint32_t symbols = entry & 0xFFu;
            uint32_t count = 1;
            int bits = CodeBits(entry);
            // The bits after the codes before, zero-filled: a further code is known only
            // when it does not reach into the fill.
            while (count < kMostSymbolsPerCode) {
                const uint32_t next = single[(index << bits) & (kCodeTableEntries - 1)];
                if (CodeSymbols(next) != 1 || bits + CodeBits(next) > kCodeTableBits) {
                    break;
                }
                symbols |= (next & 0xFFu) << (8 * count);
                bits += CodeBits(next);
                ++count;
            }
            entry = Entry(symbols, count, bits);
        }
        tree.table[index] = entry;
    }
    tree.tableReady = true;
}

}  // namespace qv
