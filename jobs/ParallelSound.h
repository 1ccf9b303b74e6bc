// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "audio/RecordingAudioDecoder.h"

namespace qv {

// DecodeRecordingAudio on up to `workers` threads: the stretches of PlanSoundRanges each
// on a decoder of its own, every section given to `each` on the calling thread in file
// order, the same as one decode gives it. With workers 1, or when the recording runs as
// one stretch (one device rate all through), the calling thread decodes alone.
bool DecodeRecordingAudioOn(const std::string& path, int32_t codeValue, int workers,
                            const AudioSectionVisit& each);

}  // namespace qv
