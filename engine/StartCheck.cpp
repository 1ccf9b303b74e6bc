// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <optional>

#include "engine/Player.h"

namespace qv {

void Player::CheckStarts(std::span<const uint32_t> startTimes,
                         const std::function<void(size_t, StartFailure)>& failed) {
    if (state == 1 || indexMode == kNothingLoaded) {
        return;
    }
    const bool companions = indexMode != kScanned;
    // A scanned run starts at the first packet at or after the time, and its chain is
    // prepared without looking at the result: only a time past every packet starts none.
    std::optional<uint32_t> latest;
    for (const PacketEntry& packet : index.Packets()) {
        latest = std::max(latest.value_or(0), packet.timeMs);
    }
    // What a check moves, so that a later Play(-1) goes on where it would have.
    const int64_t keptCurrentRecord = currentRecord;
    const int64_t keptLastPlayedRecord = lastPlayedRecord;
    const uint64_t keptPacketOffset = currentPacketOffset;
    for (size_t i = 0; i < startTimes.size(); ++i) {
        const uint32_t t = startTimes[i];
        // A failed chain closes the files, as it does before a run.
        if (!msdFile.IsOpen() && !OpenFiles(companions)) {
            failed(i, StartFailure::kFilesUnreadable);
            continue;
        }
        if (!companions) {
            if (!latest || t > *latest) {
                failed(i, StartFailure::kNoPacket);
            }
            continue;
        }
        StartFailure why;
        if (PrepareCompanionStart(t, ChainUse::kCheck, why) == 0) {
            failed(i, why);
        }
    }
    currentRecord = keptCurrentRecord;
    lastPlayedRecord = keptLastPlayedRecord;
    currentPacketOffset = keptPacketOffset;
    CloseFiles();
}

}  // namespace qv
