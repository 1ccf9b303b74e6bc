// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "jobs/JobObserver.h"

namespace qv {

// Every audio section of a recording, decoded with nothing dropped on `jobs` workers
// (DecodeRecordingAudioOn), into one WAV file, counting the sections; a recording the player would
// not play as sound is refused (OpenSoundAsThePlayerDoes). When the sections differ in format, note
// says how they were converted. OUT appears only when it is whole; false with the reason (the file
// and the system's cause, or kCancelledReason).
// Only the samples from startMs up to endMs of recorded time go in: each section's samples
// follow its packet's time at the file's rate, so the cut falls on the sample of that time.
bool WriteRecordingWav(const std::string& recording, int32_t codeValue, int jobs,
                       const std::string& out, JobObserver& observer, std::string& note,
                       std::string& reason, uint32_t startMs = 0, uint32_t endMs = UINT32_MAX);

}  // namespace qv
