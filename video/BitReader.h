// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qv {

// Reads bits MSB first from a byte range with a hard end: a read past the end yields 0
// bits and sets a sticky error flag instead of touching memory beyond it. Up to 64 bits
// are held in a register between byte loads.
class BitReader {
  public:
    BitReader(const uint8_t* data, size_t end, size_t position)
        : data(data), end(end), next(position < end ? position : end) {}

    uint32_t Bit() {
        if (held == 0 && !Refill()) {
            failed = true;
            return 0;
        }
        const uint32_t value = static_cast<uint32_t>(cache >> 63);
        cache <<= 1;
        --held;
        return value;
    }

    // count is at most 32.
    uint32_t Bits(int count) {
        if (count <= held && count > 0) {
            const uint32_t value = static_cast<uint32_t>(cache >> (64 - count));
            cache <<= count;
            held -= count;
            return value;
        }
        uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            value = (value << 1) | Bit();
        }
        return value;
    }

    // Reads a run of one-bits and the zero-bit after it when the zero is among the held
    // bits, giving the number of ones; false (nothing read) otherwise.
    bool OnesThenZero(int& ones) {
        const int k = std::countl_one(cache);
        if (k >= held) {
            return false;
        }
        cache <<= k + 1;
        held -= k + 1;
        ones = k;
        return true;
    }

    // A reader whose first bit is bit `bit` of the data, counted from bit 7 of byte 0.
    static BitReader AtBit(const uint8_t* data, size_t end, uint64_t bit) {
        BitReader reader(data, end, static_cast<size_t>(bit / 8));
        reader.Bits(static_cast<int>(bit % 8));
        return reader;
    }

    bool Failed() const { return failed; }
    // The byte after the one that held the last bit read.
    size_t BytePosition() const { return next - static_cast<size_t>(held / 8); }
    // The bit after the last bit read, counted as AtBit counts.
    uint64_t BitPosition() const { return uint64_t{next} * 8 - static_cast<uint64_t>(held); }

  private:
    // Loads the next 8 bytes, or the last one; false at the end of the data.
    bool Refill() {
        if (end - next >= 8) {
            uint64_t word;
            std::memcpy(&word, data + next, 8);
            cache = __builtin_bswap64(word);
            next += 8;
            held = 64;
            return true;
        }
        if (next == end) {
            return false;
        }
        cache = uint64_t{data[next++]} << 56;
        held = 8;
        return true;
    }

    const uint8_t* data;
    size_t end;
    size_t next;         // the first byte not yet loaded
    uint64_t cache = 0;  // the held bits, left-aligned
    int held = 0;
    bool failed = false;
};

}  // namespace qv
