// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "writer/MsdWriter.h"

namespace qv::tool {

// Writes the recording and the companions asked for; false with a reason when a file
// cannot be written or when a packet would have ended past 2 GiB, where a player's scan
// stops (then nothing is written).
bool FinishRecording(const MsdWriter& writer, const std::string& outPath, uint32_t companions,
                     std::string& reason);

}  // namespace qv::tool
