// SPDX-License-Identifier: GPL-3.0-or-later
#include "writer/DeltaAudioEncoder.h"

#include <algorithm>
#include <array>

namespace qv {

namespace {

// Packs 8-bit samples into blocks that each hold their own first sample, so no block depends on
// the one before. EncodeDeltaAudio slices and pads the input, and AppendBlock picks the code from
// the spread of the steps and packs them MSB first.
constexpr size_t kBlockSamples = 367;
constexpr uint8_t kRawBlock = 8;

void AppendBlock(const std::array<uint8_t, kBlockSamples>& block, std::vector<uint8_t>& out) {
    // Deltas as signed steps; the bias is the smallest, so every d is non-negative.
    int smallest = 127;
    int largest = -128;
    for (size_t i = 1; i < kBlockSamples; ++i) {
        // Steps wrap modulo 256: from 250 to 5 is +11, and adding it back in 8 bits gives 5 again.
        const int step = static_cast<int8_t>(static_cast<uint8_t>(block[i] - block[i - 1]));
        smallest = std::min(smallest, step);
        largest = std::max(largest, step);
    }
    if (smallest == 0 && largest == 0) {
        out.push_back(0);
        out.push_back(block[0]);
        return;
    }
    const int range = largest - smallest;
    uint8_t code = 1;
    // Finds the bits that hold the range: steps from -3 to 4 span 7 and need code 3. A range of
    // 128 or more ends at the raw code.
    while (code < kRawBlock && (range >> code) != 0) {
        ++code;
    }
    out.push_back(code);
    if (code == kRawBlock) {
        out.insert(out.end(), block.begin(), block.end());
        return;
    }
    out.push_back(block[0]);
    out.push_back(static_cast<uint8_t>(smallest));
    uint32_t pending = 0;
    int pendingBits = 0;
    for (size_t i = 1; i < kBlockSamples; ++i) {
        const int step = static_cast<int8_t>(static_cast<uint8_t>(block[i] - block[i - 1]));
        pending = (pending << code) | static_cast<uint32_t>(step - smallest);
        pendingBits += code;
        // Leaves at most 7 bits pending. Bits already written stay in the upper part of pending
        // and are cut off by the cast.
        while (pendingBits >= 8) {
            pendingBits -= 8;
            out.push_back(static_cast<uint8_t>(pending >> pendingBits));
        }
    }
    if (pendingBits > 0) {
        out.push_back(static_cast<uint8_t>(pending << (8 - pendingBits)));
    }
}

}  // namespace

size_t DeltaCodedLength(size_t samples) {
    // Rounds up to whole blocks: 368 samples give 734, and 0 gives 0.
    return (samples + kBlockSamples - 1) / kBlockSamples * kBlockSamples;
}

std::vector<uint8_t> EncodeDeltaAudio(std::span<const uint8_t> samples) {
    std::vector<uint8_t> out;
    std::array<uint8_t, kBlockSamples> block{};
    for (size_t start = 0; start < samples.size(); start += kBlockSamples) {
        const size_t count = std::min(kBlockSamples, samples.size() - start);
        std::copy_n(samples.begin() + start, count, block.begin());
        // count is at least 1 inside the loop, so there is a last sample to repeat; the padding
        // adds only zero steps.
        std::fill(block.begin() + count, block.end(), block[count - 1]);
        AppendBlock(block, out);
    }
    return out;
}

}  // namespace qv
