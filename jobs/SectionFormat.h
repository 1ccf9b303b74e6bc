// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "audio/RecordingAudioDecoder.h"
#include "platform/WaveOut.h"

namespace qv {

// The section's samples in the file's format: as they are when the formats agree, else
// 8-bit unsigned to 16-bit signed and 11,025 Hz to 22,050 Hz by repeating samples, into
// `converted`.
std::span<const uint8_t> SectionInFormat(const DecodedAudioSection& section,
                                         const platform::WaveFormat& format,
                                         std::vector<uint8_t>& converted);

}  // namespace qv
