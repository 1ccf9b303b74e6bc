// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qv {

// The payload's bits at a position, MSB first, for table lookups: after a Refill at least
// 57 bits are held in one register. A Refill needs 8 bytes from the byte of the position,
// so the last bytes of a payload are left to BitReader, which stops exactly at the end.
class BitWindow {
  public:
    BitWindow(const uint8_t* data, size_t end, uint64_t bit) : data(data), end(end), bit(bit) {}

    bool Refill() {
        const size_t byte = static_cast<size_t>(bit / 8);
        if (end - byte < 8) {
            return false;
        }
        uint64_t word;
        std::memcpy(&word, data + byte, 8);
        const int skipped = static_cast<int>(bit % 8);
        window = __builtin_bswap64(word) << skipped;
        held = 64 - skipped;
        return true;
    }

    int Held() const { return held; }
    // The next count bits (1 to 32, at most Held()) as a number, not consumed.
    uint32_t Peek(int count) const { return static_cast<uint32_t>(window >> (64 - count)); }
    // The held bits, left-aligned (bits beyond Held() are zero).
    uint64_t Bits() const { return window; }
    // count is at most Held().
    void Skip(int count) {
        window <<= count;
        held -= count;
        bit += static_cast<uint64_t>(count);
    }
    // The first bit not consumed, counted from bit 7 of byte 0.
    uint64_t Position() const { return bit; }

  private:
    const uint8_t* data;
    size_t end;
    uint64_t bit;
    uint64_t window = 0;
    int held = 0;
};

// The byte after the one that holds the bit before `bit`: where a section read up to
// `bit` ends.
inline size_t ByteAfter(uint64_t bit) {
    return static_cast<size_t>((bit + 7) / 8);
}

}  // namespace qv
