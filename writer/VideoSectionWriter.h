// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "writer/CodeTreeBuilder.h"

namespace qv {

// The runs of one plane or tile: run r covers lengths[r] positions (or groups) of the walk
// and has the value values[r].
struct PlaneRuns {
    std::vector<uint32_t> lengths;
    std::vector<uint8_t> values;

    void Append(uint8_t value) {
        if (!values.empty() && values.back() == value) {
            ++lengths.back();
        } else {
            values.push_back(value);
            lengths.push_back(1);
        }
    }
    // The symbols the section carries: each value as a change from the one before.
    std::vector<uint8_t> Symbols() const;
};

inline constexpr uint32_t kKeyFrameHeaderBytes = 24;
inline constexpr uint32_t kDifferenceFrameHeaderBytes = 36;

// "ms00", the data offset (the header's end), W at 16 and H at 20; the rest zero.
std::vector<uint8_t> VideoPayloadHeader(uint32_t headerBytes, uint32_t width, uint32_t height);
void PutU32LittleEndian(std::vector<uint8_t>& out, size_t offset, uint32_t value);

// Symbol counts of runs, for a tree; every leaf counts at least once when full is set, so
// the tree can code any later picture.
std::array<uint32_t, kCodeLeaves> CountSymbols(std::span<const uint8_t> symbols, bool full);

// Writes filler zero bytes, the marker, the 16-bit root and, when carried, the tree's
// records, then the symbols' codes and the end code (left out once capacity symbols are
// written, where the reader stops by itself).
void WriteSymbolSection(std::vector<uint8_t>& out, char plane, uint32_t filler,
                        const CodeBook& book, bool carried, std::span<const uint8_t> symbols,
                        uint32_t capacity);

// Writes filler, the marker, the count plus the code key (big-endian) and the lengths.
void WriteRunSection(std::vector<uint8_t>& out, char plane, uint32_t filler, int32_t codeKey,
                     std::span<const uint32_t> lengths);

}  // namespace qv
