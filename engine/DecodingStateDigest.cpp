// SPDX-License-Identifier: GPL-3.0-or-later
#include <functional>
#include <string>
#include <string_view>

#include "engine/Player.h"

namespace qv {

namespace {

std::string_view AsText(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

uint64_t Player::DecodingStateDigest() const {
    if (!decoding.Prepared() || !decodedFrame) {
        return 0;
    }
    std::string flags;
    const auto append = [&flags](const auto& value) {
        flags.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    decoding.AppendState(flags);
    append(presentingOffset.load());
    DecodedFrame& frame = *decodedFrame;
    platform::LockGuard frameGuard(frame.lock);
    append(frame.width);
    append(frame.height);
    append(frame.halfSize);
    decoding.AppendKeptTrees(flags);

    const size_t pixels = static_cast<size_t>(frame.ySize);
    const std::string_view planes[] = {
        AsText(decoding.ReferencePlane(0)),
        AsText(decoding.ReferencePlane(1)),
        AsText(decoding.ReferencePlane(2)),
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
