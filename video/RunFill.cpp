// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/RunFill.h"

#include <algorithm>

namespace qv {

// Spreads samples held in walk order over a plane, sample i going to index walk[i]. ScatterValues
// and ScatterSums store the values themselves, while ScatterChanges and ScatterSummedChanges use
// them to move a reference sample. No index is checked here, so each walk entry must lie inside
// the planes and the input must hold walk.size() bytes.
void ScatterValues(std::span<const uint32_t> walk, const uint8_t* values, uint8_t* plane) {
    const uint32_t* entries = walk.data();
    size_t i = 0;
    // Eight walk entries loaded ahead of their eight stores.
    for (; i + 8 <= walk.size(); i += 8) {
        // A store through a uint8_t pointer may alias the walk, so entries read between the stores
        // might have to be loaded again.
        const uint32_t s0 = entries[i], s1 = entries[i + 1], s2 = entries[i + 2],
                       s3 = entries[i + 3], s4 = entries[i + 4], s5 = entries[i + 5],
                       s6 = entries[i + 6], s7 = entries[i + 7];
        plane[s0] = values[i];
        plane[s1] = values[i + 1];
        plane[s2] = values[i + 2];
        plane[s3] = values[i + 3];
        plane[s4] = values[i + 4];
        plane[s5] = values[i + 5];
        plane[s6] = values[i + 6];
        plane[s7] = values[i + 7];
    }
    for (; i < walk.size(); ++i) {
        plane[entries[i]] = values[i];
    }
}

void ScatterSums(std::span<const uint32_t> walk, const uint8_t* changes, uint8_t* plane) {
    const uint32_t* entries = walk.data();
    uint8_t sum = 0;
    size_t i = 0;
    // As ScatterValues; the running sum is one add a sample beside the stores.
    for (; i + 8 <= walk.size(); i += 8) {
        const uint32_t s0 = entries[i], s1 = entries[i + 1], s2 = entries[i + 2],
                       s3 = entries[i + 3], s4 = entries[i + 4], s5 = entries[i + 5],
                       s6 = entries[i + 6], s7 = entries[i + 7];
        // The sum wraps at 256, which is how a value falls: after 200, a change of 246 gives 190.
        plane[s0] = sum = static_cast<uint8_t>(sum + changes[i]);
        plane[s1] = sum = static_cast<uint8_t>(sum + changes[i + 1]);
        plane[s2] = sum = static_cast<uint8_t>(sum + changes[i + 2]);
        plane[s3] = sum = static_cast<uint8_t>(sum + changes[i + 3]);
        plane[s4] = sum = static_cast<uint8_t>(sum + changes[i + 4]);
        plane[s5] = sum = static_cast<uint8_t>(sum + changes[i + 5]);
        plane[s6] = sum = static_cast<uint8_t>(sum + changes[i + 6]);
        plane[s7] = sum = static_cast<uint8_t>(sum + changes[i + 7]);
    }
    // The sum carries on from the blocks; restarting it would shift the last samples.
    for (; i < walk.size(); ++i) {
        plane[entries[i]] = sum = static_cast<uint8_t>(sum + changes[i]);
    }
}

void ScatterSummedChanges(std::span<const uint32_t> walk, const uint8_t* changes,
                          const uint8_t* reference, uint8_t* output) {
    uint8_t sum = 0;
    for (size_t i = 0; i < walk.size(); ++i) {
        const uint32_t s = walk[i];
        sum = static_cast<uint8_t>(sum + changes[i]);
        // The sum has wrapped to a byte before it is doubled, but the rest is int arithmetic, so
        // clamp sees the true result: reference 30 and sum 100 give -26, stored as 0.
        output[s] = static_cast<uint8_t>(std::clamp(reference[s] + 2 * sum - 256, 0, 255));
    }
}

void ScatterChanges(std::span<const uint32_t> walk, const uint8_t* values, const uint8_t* reference,
                    uint8_t* output) {
    for (size_t i = 0; i < walk.size(); ++i) {
        const uint32_t s = walk[i];
        // A value of 128 leaves the reference as it is; 200 moves 50 to 50 + 400 - 256 = 194.
        output[s] = static_cast<uint8_t>(std::clamp(reference[s] + 2 * values[i] - 256, 0, 255));
    }
}

}  // namespace qv
