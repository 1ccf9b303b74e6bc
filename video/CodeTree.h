// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace qv {

// Node numbers 0 to 255 are byte leaves, 256 ends a symbol section, 257 to 514 are inner
// nodes whose children the table holds. Root 0 means no tree.
inline constexpr uint32_t kEndLeaf = 256;
inline constexpr uint32_t kFirstInnerNode = 257;
inline constexpr uint32_t kMaxRoot = 514;

// The codes of a tree by their first kCodeTableBits bits: one lookup instead of a node per
// bit. See CodeTable.h for the entries.
inline constexpr int kCodeTableBits = 10;
inline constexpr uint32_t kCodeTableEntries = uint32_t{1} << kCodeTableBits;

struct CodeTree {
    std::unique_ptr<std::array<uint16_t, 2>[]> children;  // kMaxRoot + 1 entries
    uint32_t root = 0;
    // Made from children and root when a section is long enough to pay for it; whoever
    // changes children or root clears tableReady.
    std::unique_ptr<uint32_t[]> table;  // kCodeTableEntries entries
    bool tableReady = false;

    bool Allocate();
};

}  // namespace qv
