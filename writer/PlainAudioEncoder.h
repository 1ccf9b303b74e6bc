// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qv {

// Plain 8-bit audio coding: the samples as they are, except that every run of 0x80
// (silence) becomes the escape 0x80 and a count (runs over 255 take several escapes).
std::vector<uint8_t> EncodePlainAudio(std::span<const uint8_t> samples);

}  // namespace qv
