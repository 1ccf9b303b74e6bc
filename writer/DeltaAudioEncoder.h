// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qv {

// Delta 8-bit audio coding: blocks of 367 samples, each with the smallest block code
// that holds it exactly: 0 for a constant block, 1 to 7 for deltas of that many bits
// around a bias, 8 for raw samples. A short last block repeats its last sample.
std::vector<uint8_t> EncodeDeltaAudio(std::span<const uint8_t> samples);

// Samples a delta payload of `samples` samples decodes to: whole blocks.
size_t DeltaCodedLength(size_t samples);

}  // namespace qv
