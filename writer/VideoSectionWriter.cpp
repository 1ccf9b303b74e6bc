// SPDX-License-Identifier: GPL-3.0-or-later
#include "writer/VideoSectionWriter.h"

#include <cstring>

#include "video/RunSection.h"
#include "writer/BitWriter.h"

namespace qv {
namespace {

// Lays out the bytes of a video payload: a header, then pairs of sections, H for the coded symbols
// and W for the run lengths. PlaneRuns supplies both, and CountSymbols prepares the counts for the
// tree that WriteSymbolSection codes with. Every section appends to the same vector and flushes
// its bits before returning, since the next marker is pushed as whole bytes.
constexpr uint32_t kEndLeafCode = 256;

void WriteMarker(std::vector<uint8_t>& out, char plane, char kind, uint32_t filler) {
    out.insert(out.end(), filler, 0);
    out.push_back(static_cast<uint8_t>(plane));
    out.push_back(static_cast<uint8_t>(kind));
}

// Writes the class as k one bits and a zero, then the distance from the class's first length, base
// + 1. A length equal to a class's base therefore belongs to the class before it.
void WriteRunLength(BitWriter& bits, uint32_t length) {
    int k = 0;
    while (k + 1 < kRunClasses && length > kRunLengthClasses[k + 1].base) {
        ++k;
    }
    for (int i = 0; i < k; ++i) {
        bits.Bit(1);
    }
    bits.Bit(0);
    bits.Bits(length - kRunLengthClasses[k].base - 1, kRunLengthClasses[k].extraBits);
}

}  // namespace

// Overwrites four bytes that must already exist; the vector is not grown.
void PutU32LittleEndian(std::vector<uint8_t>& out, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// headerBytes must be at least 24, because the height fills bytes 20 to 23.
std::vector<uint8_t> VideoPayloadHeader(uint32_t headerBytes, uint32_t w, uint32_t h) {
    std::vector<uint8_t> payload(headerBytes, 0);
    std::memcpy(payload.data(), "ms00", 4);
    PutU32LittleEndian(payload, 4, headerBytes);
    PutU32LittleEndian(payload, 16, w);
    PutU32LittleEndian(payload, 20, h);
    return payload;
}

std::vector<uint8_t> PlaneRuns::Symbols() const {
    std::vector<uint8_t> symbols(values.size());
    uint8_t previous = 0;
    for (size_t r = 0; r < values.size(); ++r) {
        // Changes wrap modulo 256: values 10 and 7 give symbols 10 and 253.
        symbols[r] = static_cast<uint8_t>(values[r] - previous);
        previous = values[r];
    }
    return symbols;
}

std::array<uint32_t, kCodeLeaves> CountSymbols(std::span<const uint8_t> symbols, bool full) {
    std::array<uint32_t, kCodeLeaves> counts{};
    if (full) {
        counts.fill(1);
    }
    for (uint8_t symbol : symbols) {
        ++counts[symbol];
    }
    // The end code needs a leaf even when only the symbols present are counted.
    counts[kEndLeafCode] = 1;
    return counts;
}

void WriteSymbolSection(std::vector<uint8_t>& out, char plane, uint32_t filler,
                        const CodeBook& book, bool carried, std::span<const uint8_t> symbols,
                        uint32_t capacity) {
    WriteMarker(out, plane, 'H', filler);
    BitWriter bits(out);
    bits.Bits(carried ? book.root : 0, 16);
    if (carried) {
        for (const auto& record : book.records) {
            bits.Bits(record[0], 16);
            bits.Bits(record[1], 16);
        }
    }
    for (uint8_t symbol : symbols) {
        bits.Bits(book.codes[symbol], book.lengths[symbol]);
    }
    if (symbols.size() < capacity) {
        bits.Bits(book.codes[kEndLeafCode], book.lengths[kEndLeafCode]);
    }
    bits.Flush();
}

void WriteRunSection(std::vector<uint8_t>& out, char plane, uint32_t filler, int32_t codeKey,
                     std::span<const uint32_t> lengths) {
    WriteMarker(out, plane, 'W', filler);
    // The sum wraps modulo 2^32, so a negative key works too: 5 lengths with key -7 are stored as
    // 0xFFFFFFFE.
    const uint32_t count = static_cast<uint32_t>(lengths.size()) + static_cast<uint32_t>(codeKey);
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(count >> shift));
    }
    BitWriter bits(out);
    for (uint32_t length : lengths) {
        WriteRunLength(bits, length);
    }
    bits.Flush();
}

}  // namespace qv
