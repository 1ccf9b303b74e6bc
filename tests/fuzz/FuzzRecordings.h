// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "writer/MsdWriter.h"

namespace qv::fuzz {

// Well-formed recordings that play picture for picture: the companion target puts fuzzed
// hdp and ktp files beside them, and they seed the playback target. Revision "1" and "2"
// video recordings at three sizes (setup packets, kept and own tables, relative key frames,
// difference frames with every tile mode, packets without video) and an audio recording of
// all three codings.
constexpr uint8_t kSampleRecordingCount = 4;
MsdWriter SampleRecording(uint8_t variant);

// A video payload that carries the tag and the coded height and nothing to decode.
std::vector<uint8_t> OpaqueVideoPayload(uint32_t height);

}  // namespace qv::fuzz
