// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/DecodingStateDigest.h"

#include <functional>
#include <string>
#include <string_view>

#include "engine/Player.h"

namespace qv {

namespace {

// Condenses the decoder's state into one 64-bit number for comparing two decoders. Flags, offset,
// sizes and kept trees are gathered into one string, which is hashed after the reference and
// output planes. The result rests on std::hash, which is only sure to repeat within one run of the
// program, so digests should not be stored.
std::string_view AsText(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

uint64_t DigestOfDecodingState(const PictureDecoding& decoding, uint64_t presentedOffset,
                               const DecodedPlanes& planes) {
    std::string flags;
    const auto append = [&flags](const auto& value) {
        flags.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    decoding.AppendState(flags);
    append(presentedOffset);
    append(planes.size.width);
    append(planes.size.height);
    append(planes.size.halfSize);
    decoding.AppendKeptTrees(flags);
    // The views copy nothing, so flags must be complete by now: a later append could move its
    // bytes.
    const std::string_view parts[] = {
        AsText(decoding.ReferencePlane(0)),
        AsText(decoding.ReferencePlane(1)),
        AsText(decoding.ReferencePlane(2)),
        AsText(planes.y),
        AsText(planes.u),
        AsText(planes.v),
        flags,
    };
    uint64_t digest = 0;
    for (const std::string_view part : parts) {
        // Multiplying before mixing in each part makes the order count, so exchanged planes give
        // another digest.
        digest = digest * 0x9E3779B97F4A7C15ull ^ std::hash<std::string_view>{}(part);
    }
    return digest;
}

uint64_t Player::DecodingStateDigest() const {
    // 0 stands for no state to compare yet.
    if (!decoding.Prepared() || !decodedFrame) {
        return 0;
    }
    DecodedFrame& frame = *decodedFrame;
    // Held until the digest is done, as the spans point straight into the frame's planes.
    platform::LockGuard frameGuard(frame.lock);
    const size_t pixels = static_cast<size_t>(frame.ySize);
    return DigestOfDecodingState(decoding, presentingOffset.load(),
                                 {{frame.y.get(), pixels},
                                  {frame.u.get(), pixels / 2},
                                  {frame.v.get(), pixels / 2},
                                  {frame.width, frame.height, frame.halfSize}});
}

}  // namespace qv
