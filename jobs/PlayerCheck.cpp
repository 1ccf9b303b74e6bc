// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/PlayerCheck.h"

#include "container/MsdHeader.h"
#include "jobs/RecordingFiles.h"
#include "util/File.h"

namespace qv {

// Asks a player whether it opens a recording and can start a run, without playing anything. The
// player holds a pointer to host, which is declared before it and so outlives it.
// OpenSoundAsThePlayerDoes turns away recordings without sound by their header before it makes a
// player.
PlayerCheck::PlayerCheck() : player(std::make_unique<Player>(&host)) {
    host.WithoutSoundDevice();
}

bool PlayerCheck::Open(const std::string& path, std::string& reason) {
    // Init has to succeed before Open is tried; a failure of either gives the same reason.
    if (!player->Init() || !player->Open(path)) {
        reason = NotOpenedReason(path);
        return false;
    }
    return true;
}

std::string NotOpenedReason(const std::string& path) {
    return path + ": cannot be opened as a recording (msdtool verify tells why)";
}

std::string NoRunReason(const std::string& path, uint32_t startMs) {
    return path + ": no run starts at " + std::to_string(startMs) + " ms";
}

bool OpenSoundAsThePlayerDoes(const std::string& path, std::string& reason) {
    {
        File file;
        MsdHeader header;
        if (!ReadRecordingHeader(path, file, header, reason)) {
            return false;
        }
        // Without the audio bit the player shows pictures and plays no sound at all.
        if (!header.IsAudio()) {
            reason = path + ": not an audio recording";
            return false;
        }
    }
    PlayerCheck check;
    if (!check.Open(path, reason)) {
        return false;
    }
    bool starts = true;
    const uint32_t start = 0;
    // The callback is called only for a start that fails, so starts stays true unless the single
    // time passed, 0 ms, is refused.
    check.Opened().CheckStarts({&start, 1}, [&](size_t, Player::StartFailure) { starts = false; });
    if (!starts) {
        reason = NoRunReason(path, start);
    }
    return starts;
}

}  // namespace qv
