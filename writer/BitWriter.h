// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace qv {

// Appends bits MSB first to a byte vector; Flush pads the last byte with zero bits.
class BitWriter {
  public:
    explicit BitWriter(std::vector<uint8_t>& out) : out(out) {}

    void Bit(uint32_t bit) {
        current = static_cast<uint8_t>((current << 1) | (bit & 1u));
        if (++used == 8) {
            out.push_back(current);
            current = 0;
            used = 0;
        }
    }
    // The low count bits of value, most significant first.
    void Bits(uint64_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            Bit(static_cast<uint32_t>(value >> i));
        }
    }
    void Flush() {
        if (used > 0) {
            out.push_back(static_cast<uint8_t>(current << (8 - used)));
            current = 0;
            used = 0;
        }
    }

  private:
    std::vector<uint8_t>& out;
    uint8_t current = 0;
    int used = 0;
};

}  // namespace qv
