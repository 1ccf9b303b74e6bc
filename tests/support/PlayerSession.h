// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/FrameDigest.h"
#include "engine/HeadlessHost.h"
#include "engine/Player.h"
#include "platform/EngineEvents.h"

namespace qv::test {

constexpr uint32_t kRunTimeoutMs = 60000;

// Sound goes to the virtual device unless the environment names another.
inline const bool kVirtualAudio = setenv("QUENVISTA_AUDIO", "null", /*overwrite=*/0) == 0;

// How many descriptors of this process are open on the recording or its companions.
inline int OpenDescriptorsOn(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::canonical(path).parent_path();
    const std::filesystem::path stem = std::filesystem::path(path).stem();
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
        count += !error && target.parent_path() == folder && target.stem() == stem;
    }
    return count;
}

// A Player on a headless host that records the digest line of every picture published.
struct PlayerSession {
    HeadlessHost host;
    Player player{&host};
    std::mutex linesMutex;  // the playback thread publishes
    std::vector<std::string> lines;

    PlayerSession() {
        EXPECT_TRUE(player.Init());
        host.SetFrameObserver([this](const FrameSlot& slot) {
            std::lock_guard guard(linesMutex);
            lines.push_back(FrameDigestLine(player.PresentingPacket(), slot));
        });
    }

    std::vector<std::string> TakeLines() {
        std::lock_guard guard(linesMutex);
        std::vector<std::string> taken;
        taken.swap(lines);
        return taken;
    }

    // Runs at full speed from startMs; the end message, or 0 when the run did not start or
    // did not end in time.
    std::optional<EngineEvent> RunToEnd(int64_t startMs) {
        player.SetRate(0.0);
        if (!player.Play(startMs)) {
            return std::nullopt;
        }
        return host.WaitForRunEnd(kRunTimeoutMs);
    }

    // The picture a single-picture command published last, without its packet index.
    std::string LastShown() {
        std::lock_guard guard(linesMutex);
        return lines.empty() ? std::string() : lines.back().substr(lines.back().find(' ') + 1);
    }

    size_t PublishedCount() {
        std::lock_guard guard(linesMutex);
        return lines.size();
    }
};

}  // namespace qv::test
