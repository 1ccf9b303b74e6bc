// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

namespace qv {

// Runs are laid out in walk order in a buffer first and then scattered through the walk:
// the fill takes no branch per sample and the scatter none per run.

// Room a run buffer needs beyond its samples: FillRun writes in 16-byte blocks.
inline constexpr uint32_t kRunFillSlack = 16;

// Writes value to out[0 .. length) and possibly up to 15 bytes after. The first block is
// written whatever the length, so a run of up to 16 samples takes no branch at all.
inline void FillRun(uint8_t* out, uint8_t value, uint32_t length) {
    using Block = uint8_t __attribute__((vector_size(16)));
    const Block block = Block{} + value;
    std::memcpy(out, &block, sizeof block);
    for (uint32_t i = sizeof block; i < length; i += sizeof block) {
        std::memcpy(out + i, &block, sizeof block);
    }
}

// plane[walk[i]] = values[i] for every i of walk.
void ScatterValues(std::span<const uint32_t> walk, const uint8_t* values, uint8_t* plane);

// The same for values given by their changes: plane[walk[i]] = changes[0] + ... +
// changes[i] (modulo 256). Runs laid out this way take one store each, the value's change
// at the run's first sample and zeros after it, instead of a fill.
void ScatterSums(std::span<const uint32_t> walk, const uint8_t* changes, uint8_t* plane);

// output[s] = reference[s] moved by the change values[i] stands for (2 v - 256, clamped),
// s = walk[i], for every i of walk.
void ScatterChanges(std::span<const uint32_t> walk, const uint8_t* values, const uint8_t* reference,
                    uint8_t* output);
// The same with the values given by their changes, as ScatterSums takes them.
void ScatterSummedChanges(std::span<const uint32_t> walk, const uint8_t* changes,
                          const uint8_t* reference, uint8_t* output);

}  // namespace qv
