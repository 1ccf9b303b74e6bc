// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace qv {

inline constexpr int kCodeLeaves = 257;  // byte values 0 to 255 and the end leaf 256

// A code tree numbered the way a symbol section carries it: inner nodes 257 up to the root,
// each merge of the two lightest nodes taking the next number, so the root is the last.
struct CodeBook {
    uint32_t root = 0;
    std::vector<std::array<uint16_t, 2>> records;  // nodes 256 to root; node 256's is unused
    std::array<uint64_t, kCodeLeaves> codes{};     // MSB-first bit strings
    std::array<uint8_t, kCodeLeaves> lengths{};    // 0 for leaves outside the tree

    bool Covers(uint32_t leaf) const { return lengths[leaf] != 0; }
};

// Builds a Huffman tree over the leaves with a count above 0; the end leaf must be among
// them. Ties go to the lower leaf or the older node, so the result is reproducible.
CodeBook BuildCodeBook(const std::array<uint32_t, kCodeLeaves>& counts);

}  // namespace qv
