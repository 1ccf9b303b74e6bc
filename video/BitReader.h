#pragma once

#include <cstddef>
#include <cstdint>

namespace qv {

// Reads bits MSB first from a byte range with a hard end: a read past the end yields 0
// bits and sets a sticky error flag instead of touching memory beyond it.
class BitReader {
  public:
    BitReader(const uint8_t* data, size_t end, size_t position)
        : data(data), endBit(uint64_t{end} * 8), bit(uint64_t{position} * 8) {}

    uint32_t Bit() {
        if (bit >= endBit) {
            failed = true;
            return 0;
        }
        const uint32_t value = (data[bit >> 3] >> (7 - (bit & 7))) & 1u;
        ++bit;
        return value;
    }

    // count is at most 32.
    uint32_t Bits(int count) {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            value = (value << 1) | Bit();
        }
        return value;
    }

    bool Failed() const { return failed; }
    // The byte after the one that held the last bit read.
    size_t BytePosition() const { return static_cast<size_t>((bit + 7) / 8); }

  private:
    const uint8_t* data;
    uint64_t endBit;
    uint64_t bit;
    bool failed = false;
};

}  // namespace qv
