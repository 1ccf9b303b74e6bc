// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "container/PacketHeader.h"
#include "video/CodeTree.h"

namespace qv {

struct SymbolSection {
    uint32_t count;  // symbols stored
    size_t end;      // the byte after the section
};

// How symbols are read: through a table of each tree's codes, or by the walk from the
// root one node per bit, which the tests keep as the reference. Both give the same
// symbols, end and failures.
enum class SymbolDecoding { kTable, kNodeWalk };

// Reads the symbol section whose data starts at position (after its marker). A carried
// tree replaces the plane's kept tree when tableMode is 21 or 42; root 0 decodes with the
// kept tree. scratch holds a tableMode 0 tree and is swapped with kept on a replacement.
// tableMode 42 is refused while tablesValid is 0, other modes than 0, 21, 42 always.
std::optional<SymbolSection> ReadSymbolSection(const uint8_t* payload, size_t length,
                                               size_t position, uint8_t tableMode,
                                               int32_t tablesValid, CodeTree& kept,
                                               CodeTree& scratch, uint8_t* symbols,
                                               uint32_t capacity,
                                               SymbolDecoding decoding = SymbolDecoding::kTable);

}  // namespace qv
