#pragma once

#include <cstdint>
#include <vector>

#include "writer/MsdWriter.h"

namespace qv::fuzz {

// The well-formed recordings beside which the companion target puts fuzzed hdp and ktp
// files: revision "1" and "2" video recordings at two sizes and an audio recording.
constexpr uint8_t kCompanionRecordingCount = 4;
MsdWriter CompanionRecording(uint8_t variant);

// A video payload that carries the tag and the coded height and nothing to decode.
std::vector<uint8_t> OpaqueVideoPayload(uint32_t height);

}  // namespace qv::fuzz
