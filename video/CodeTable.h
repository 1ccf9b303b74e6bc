#pragma once

#include <cstdint>

#include "video/CodeTree.h"

namespace qv {

// An entry of a code table, for the kCodeTableBits bits that index it:
//   bits 0-7   the first symbol, bits 8-15 the second (when there are two)
//   bits 16-19 the bits the symbols' codes take
//   bits 20-21 how many byte symbols the entry gives (0 to 2)
//   bit 22     the end leaf is the first code (then no symbols)
// An entry with no symbols and no end stands for a code longer than the table, which the
// node walk reads.
inline uint32_t CodeSymbols(uint32_t entry) {
    return (entry >> 20) & 3u;
}
inline int CodeBits(uint32_t entry) {
    return static_cast<int>((entry >> 16) & 15u);
}
inline bool CodeEnds(uint32_t entry) {
    return (entry >> 22) & 1u;
}

// Fills tree.table from tree.children and tree.root and sets tableReady. Two codes share
// an entry when both fit its bits; an end code never follows a symbol in one entry.
void BuildCodeTable(CodeTree& tree);

}  // namespace qv
