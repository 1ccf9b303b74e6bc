// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "video/CodeTree.h"

namespace qv {

// An entry of a code table, for the kCodeTableBits bits that index it:
//   bits 0-23  up to three byte symbols, the first in bits 0-7
//   bits 24-27 the bits the symbols' codes take
//   bits 28-29 how many byte symbols the entry gives (0 to 3)
//   bit 30     the end leaf is the first code (then no symbols)
// An entry with no symbols and no end stands for a code longer than the table, which the
// node walk reads.
inline constexpr uint32_t kMostSymbolsPerCode = 3;

inline uint32_t CodeSymbols(uint32_t entry) {
    return (entry >> 28) & 3u;
}
inline int CodeBits(uint32_t entry) {
    return static_cast<int>((entry >> 24) & 15u);
}
inline bool CodeEnds(uint32_t entry) {
    return (entry >> 30) & 1u;
}

// Fills tree.table from tree.children and tree.root and sets tableReady. Up to three codes
// share an entry when they fit its bits; an end code never follows a symbol in one entry.
void BuildCodeTable(CodeTree& tree);

}  // namespace qv
