// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/WriteFinish.h"

namespace qv::tool {

// Writes the finished recording to outPath, unless the writer has passed the player's limit, which
// is checked before Finish is called.
bool FinishRecording(const MsdWriter& writer, const std::string& outPath, uint32_t companions,
                     std::string& reason) {
    if (const std::optional<uint32_t> added = writer.PassedPlayerLimitAfter()) {
        // The message numbers packets one higher: 41 reads as packet 42.
        reason = outPath + ": packet " + std::to_string(*added + 1) +
                 " would end past 2 GiB, more than a player can index; nothing was written";
        return false;
    }
    return writer.Finish(outPath, companions, &reason);
}

}  // namespace qv::tool
