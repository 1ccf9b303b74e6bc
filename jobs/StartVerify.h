// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "container/MsdHeader.h"
#include "jobs/VerifyReport.h"

namespace qv {

// A main packet as verify's walk found it.
struct PacketTime {
    uint32_t offset = 0;
    uint32_t timeMs = 0;
};

// Checks on a player, in the index mode it uses, that a run starts at every time a user
// can pick: each main packet's, and durationMs at the end of the time bar (unless
// endReported: the hdp check has said it). Neighbouring packets that fail alike make one
// problem. The times are shared out to `jobs` players, each on its own thread (a time's
// check does not depend on the others). False when the player does not open the recording
// (not reported).
bool VerifyStarts(const std::string& path, const MsdHeader& header,
                  const std::vector<PacketTime>& packets, bool endReported, int jobs,
                  VerifyReport& report);

}  // namespace qv
