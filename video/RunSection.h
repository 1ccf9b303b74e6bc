// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "video/BitReader.h"
#include "video/BitWindow.h"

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
    explicit RunReader(const BitReader& bits) : bits(bits) {}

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
    uint64_t BitPosition() const { return bits.BitPosition(); }

  private:
    BitReader bits;
    bool failed = false;
};

// The run codes of up to kRunTableBits bits (classes 0 to 5, lengths 1 to 80) by their
// first kRunTableBits bits: the length in bits 0-7 and the code's bits in bits 8-11; 0 for
// the longer codes.
inline constexpr int kRunTableBits = 11;

constexpr std::array<uint16_t, size_t{1} << kRunTableBits> MakeRunTable() {
    std::array<uint16_t, size_t{1} << kRunTableBits> table{};
    for (uint32_t index = 0; index < table.size(); ++index) {
        int k = 0;
        while (k < kRunTableBits && ((index >> (kRunTableBits - 1 - k)) & 1u) != 0) {
            ++k;
        }
        const int extraBits = kRunLengthClasses[k].extraBits;
        const int bits = k + 1 + extraBits;
        if (bits <= kRunTableBits) {
            const uint32_t extra = (index >> (kRunTableBits - bits)) & ((1u << extraBits) - 1);
            table[index] = static_cast<uint16_t>((kRunLengthClasses[k].base + extra + 1) |
                                                 (static_cast<uint32_t>(bits) << 8));
        }
    }
    return table;
}

inline constexpr std::array<uint16_t, size_t{1} << kRunTableBits> kRunTable = MakeRunTable();

// Up to three runs a lookup, as many as have their codes within kRunTableBits bits, by the
// same index: in bits 0-3 the bits to skip, in bits 4-5 how many runs, and the lengths in
// bits 8-14, 15-21 and 22-28 (0 past the last); 0 where kRunTable has 0.
inline constexpr int kRunsPerLookup = 3;
inline constexpr int kRunLengthFieldBits = 7;

constexpr std::array<uint32_t, size_t{1} << kRunTableBits> MakeRunGroupTable() {
    std::array<uint32_t, size_t{1} << kRunTableBits> groups{};
    for (uint32_t index = 0; index < groups.size(); ++index) {
        uint32_t bits = 0;
        uint32_t entry = 0;
        for (int run = 0; run < kRunsPerLookup; ++run) {
            // The bits after the codes before, zero-filled: a code counts only when it does
            // not reach into the fill.
            const uint32_t code = kRunTable[(index << bits) & (groups.size() - 1)];
            if (code == 0 || bits + (code >> 8) > kRunTableBits) {
                break;
            }
            bits += code >> 8;
            entry += (uint32_t{1} << 4) | ((code & 0xFFu) << (8 + kRunLengthFieldBits * run));
        }
        groups[index] = entry == 0 ? 0 : entry | bits;
    }
    return groups;
}

inline constexpr std::array<uint32_t, size_t{1} << kRunTableBits> kRunGroupTable =
    MakeRunGroupTable();

// The runs RunReader yields, with the same failures, through kRunTable; RunReader reads
// the longer codes and the last bytes of the payload. After a failure End() need not be
// where RunReader would stop; nothing reads past a failed run.
class RunTableReader {
  public:
    RunTableReader(const uint8_t* payload, size_t length, size_t position)
        : payload(payload), length(length), window(payload, length, uint64_t{position} * 8) {}

    bool Next(uint32_t& runLength) {
        if (!failed && (window.Held() >= kRunTableBits || window.Refill())) {
            const uint32_t entry = kRunTable[window.Peek(kRunTableBits)];
            if (entry != 0) {
                runLength = entry & 0xFFu;
                window.Skip(static_cast<int>(entry >> 8));
                return true;
            }
        }
        if (failed) {
            return false;
        }
        const ReadRun read = ReadRunByReader(payload, length, window.Position());
        failed = !read.ok;
        runLength = read.length;
        window = BitWindow(payload, length, read.end);
        return read.ok;
    }

    // Up to count runs into lengths, as count calls of Next would give them; fewer when
    // a run fails (the failure sticks). Short codes come up to three a lookup, and no
    // branch depends on the lengths they hold.
    uint32_t Take(uint32_t* lengths, uint32_t count) {
        constexpr uint32_t kMask = (uint32_t{1} << kRunLengthFieldBits) - 1;
        uint32_t taken = 0;
        while (taken < count) {
            while (count - taken >= kRunsPerLookup &&
                   (window.Held() >= kRunTableBits || window.Refill())) {
                const uint32_t entry = kRunGroupTable[window.Peek(kRunTableBits)];
                if (entry == 0) {
                    break;
                }
                window.Skip(static_cast<int>(entry & 15u));
                lengths[taken] = (entry >> 8) & kMask;
                lengths[taken + 1] = (entry >> (8 + kRunLengthFieldBits)) & kMask;
                lengths[taken + 2] = entry >> (8 + 2 * kRunLengthFieldBits);
                taken += (entry >> 4) & 3u;
            }
            if (taken == count || !Next(lengths[taken])) {
                break;
            }
            ++taken;
        }
        return taken;
    }

    size_t End() const { return ByteAfter(window.Position()); }

  private:
    struct ReadRun {
        bool ok;
        uint32_t length;
        uint64_t end;  // the bit after the run
    };
    // One run by RunReader from bit. Out of line and by value, so that the table's loop
    // stays small and nothing of the reader has to live in memory.
    static ReadRun ReadRunByReader(const uint8_t* payload, size_t length, uint64_t bit);

    const uint8_t* payload;
    size_t length;
    BitWindow window;
    bool failed = false;
};

}  // namespace qv
