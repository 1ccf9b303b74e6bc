// SPDX-License-Identifier: GPL-3.0-or-later
#include <functional>
#include <string>
#include <string_view>

#include "engine/Player.h"

namespace qv {

uint64_t Player::DecodingStateDigest() const {
    if (!decoder || !decodedFrame) {
        return 0;
    }
    std::string flags;
    const auto append = [&flags](const auto& value) {
        flags.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    append(tablesValid);
    append(haveReference);
    append(tileValid);
    append(pictureOutcome);
    append(presentingOffset.load());
    DecodedFrame& frame = *decodedFrame;
    platform::LockGuard frameGuard(frame.lock);
    append(frame.width);
    append(frame.height);
    append(frame.halfSize);
    decoder->AppendKeptTrees(flags);

    const size_t pixels = static_cast<size_t>(frame.ySize);
    const std::string_view planes[] = {
        {reinterpret_cast<const char*>(referencePlanes[0].get()), referenceYSize},
        {reinterpret_cast<const char*>(referencePlanes[1].get()), referenceYSize / 2},
        {reinterpret_cast<const char*>(referencePlanes[2].get()), referenceYSize / 2},
        {reinterpret_cast<const char*>(frame.y.get()), pixels},
        {reinterpret_cast<const char*>(frame.u.get()), pixels / 2},
        {reinterpret_cast<const char*>(frame.v.get()), pixels / 2},
        flags,
    };
    uint64_t digest = 0;
    for (const std::string_view part : planes) {
        digest = digest * 0x9E3779B97F4A7C15ull ^ std::hash<std::string_view>{}(part);
    }
    return digest;
}

}  // namespace qv
