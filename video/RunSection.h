#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "video/BitReader.h"

namespace qv {

// Run lengths are coded as a class k (k one-bits and a zero-bit, k below 17) and e(k)
// extra bits v; the length is base(k) + v + 1.
inline constexpr int kRunClasses = 17;

struct RunLengthClass {
    uint32_t base;
    int extraBits;
};

constexpr std::array<RunLengthClass, kRunClasses> MakeRunLengthClasses() {
    constexpr int kBits[kRunClasses + 1] = {0, 2,  2,  3,  4,  4,  5,  6,  7,
                                            8, 10, 12, 15, 15, 19, 24, 28, 31};
    std::array<RunLengthClass, kRunClasses> classes{};
    uint32_t base = 0;
    for (int k = 0; k < kRunClasses; ++k) {
        if (k > 0) {
            base += uint32_t{1} << kBits[k];
        }
        classes[k] = {base, kBits[k + 1]};
    }
    return classes;
}

inline constexpr std::array<RunLengthClass, kRunClasses> kRunLengthClasses = MakeRunLengthClasses();

// The 4-byte big-endian count field at position (after the run marker) as stored, or
// nothing when the payload ends before it.
std::optional<uint32_t> StoredRunCount(const uint8_t* payload, size_t length, size_t position);

// Reads the 4-byte big-endian count at position (after the run marker), takes the plane's
// code key off and checks it against the symbol count; returns the position of the runs.
std::optional<size_t> ReadRunCount(const uint8_t* payload, size_t length, size_t position,
                                   int32_t codeKey, uint32_t symbolCount);

// Yields one run length per call; false once the runs need bits beyond the payload or a
// class of 17 or more appears (sticky).
class RunReader {
  public:
    RunReader(const uint8_t* payload, size_t length, size_t position)
        : bits(payload, length, position) {}

    bool Next(uint32_t& runLength) {
        int k = 0;
        if (!bits.OnesThenZero(k)) {
            while (bits.Bit() != 0) {
                if (++k == kRunClasses) {
                    failed = true;
                    return false;
                }
            }
        }
        if (k >= kRunClasses) {
            failed = true;
            return false;
        }
        const RunLengthClass& runClass = kRunLengthClasses[k];
        const uint32_t extra = bits.Bits(runClass.extraBits);
        if (failed || bits.Failed()) {
            failed = true;
            return false;
        }
        runLength = runClass.base + extra + 1;
        return true;
    }

    // The byte after the last bit read.
    size_t End() const { return bits.BytePosition(); }

  private:
    BitReader bits;
    bool failed = false;
};

}  // namespace qv
