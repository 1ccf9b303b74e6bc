// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/PictureDecoding.h"

#include <algorithm>
#include <new>

#include "container/Resolution.h"
#include "util/File.h"
#include "video/PayloadInspection.h"

namespace qv {

namespace {

// Decodes one recording's pictures in sequence, each building on the reference planes, tables and
// tile flags left by those before it. Prepare must succeed first; then ReadVideoSection fills
// payload and frameInfo, and Decode sends them down the key or the difference path. A shown key
// picture that is not relative sets haveReference and marks its tiles valid, while a failed
// difference picture clears tiles again. Both paths record an outcome that tells why a picture is
// not shown.
std::unique_ptr<uint8_t[]> ZeroFilled(size_t size) {
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size]());
}

// Both callers rule out kNone before they ask, so its share in the kDamaged result is never seen.
PictureOutcome OutcomeOfFailure(VideoDecodeFailure failure) {
    switch (failure) {
        case VideoDecodeFailure::kCodeKeys:
            return PictureOutcome::kWrongCode;
        case VideoDecodeFailure::kMissingTiles:
            return PictureOutcome::kNoReference;
        case VideoDecodeFailure::kNone:
        case VideoDecodeFailure::kDamaged:
            break;
    }
    return PictureOutcome::kDamaged;
}

}  // namespace

bool VideoSectionWithinFile(uint64_t packetOffset, const SectionLocation& video, uint64_t fileSize,
                            uint64_t& contentStart) {
    contentStart = packetOffset + video.contentOffset;
    // Subtracting avoids a sum that a huge length could wrap: in a file of 1000 bytes a start of
    // 900 leaves 100, so a length of 101 fails. The first test has to come first, or the
    // difference itself would wrap.
    return contentStart <= fileSize && video.contentLength <= fileSize - contentStart;
}

bool PictureDecoding::Prepare(int32_t resolutionCode) {
    if (!IsValidResolutionCode(resolutionCode)) {
        return false;
    }
    const Resolution resolution = ResolutionOf(resolutionCode);
    const size_t pixels =
        static_cast<size_t>(resolution.width) * static_cast<size_t>(resolution.height);
    // For 352 by 288, pixels is 101376, planeYSize 152064 and each of the other two planes 76032.
    const size_t planeYSize = pixels * 3 / 2;
    // Tested for inequality, so a buffer that ReadVideoSection enlarged goes back to the usual
    // size as well.
    if (payloadCapacity != planeYSize) {
        payload = ZeroFilled(planeYSize);
        payloadCapacity = payload ? planeYSize : 0;
        if (!payload) {
            return false;
        }
    }
    frameInfo = VideoFrameInfo{};
    if (referenceYSize != planeYSize) {
        // Stays 0 until all three planes exist, so that after a failure the next Prepare allocates
        // again instead of keeping a partial set.
        referenceYSize = 0;
        referencePlanes[0] = ZeroFilled(planeYSize);
        referencePlanes[1] = ZeroFilled(planeYSize / 2);
        referencePlanes[2] = ZeroFilled(planeYSize / 2);
        if (!referencePlanes[0] || !referencePlanes[1] || !referencePlanes[2]) {
            return false;
        }
        referenceYSize = planeYSize;
    }
    const std::optional<VideoDecoderLimits> limits = VideoDecoderLimitsFor(resolutionCode);
    decoder.reset(new (std::nothrow)
                      VideoDecoder(limits->symbolCapacity, limits->maxWidth, limits->maxHeight));
    // A decoder that cannot prepare is dropped, because Prepared() looks only at whether one
    // exists.
    if (!decoder || !decoder->Prepare()) {
        decoder.reset();
        return false;
    }
    // Planes of unchanged size still hold the previous recording's samples; clearing these flags
    // keeps them from counting as a reference.
    tablesValid = 0;
    haveReference = 0;
    codeBlocked = false;
    tileValid.fill(0);
    return true;
}

// Zeroes both sizes along with the buffers, so the next Prepare sees a mismatch and allocates
// anew.
void PictureDecoding::Release() {
    payload.reset();
    payloadCapacity = 0;
    frameInfo = VideoFrameInfo{};
    for (std::unique_ptr<uint8_t[]>& plane : referencePlanes) {
        plane.reset();
    }
    referenceYSize = 0;
    decoder.reset();
}

bool PictureDecoding::ReadVideoSection(std::FILE* file, uint64_t fileSize, uint64_t packetOffset,
                                       const PacketHeader& packet) {
    SectionLocation video;
    if (!LocateSection(packet, kSectionVideo, video)) {
        return false;
    }
    // Overwritten before the section is checked and read: after a false return frameInfo no longer
    // matches payload, and Decode must not follow.
    frameInfo.payloadLength = video.contentLength;
    frameInfo.inter = (packet.videoAttributes & kVideoInter) ? 1 : 0;
    frameInfo.relative = (packet.videoAttributes & kVideoRelative) ? 1 : 0;
    frameInfo.tableMode = TableModeOf(packet.videoAttributes);

    uint64_t contentStart = 0;
    // A length from a damaged file must not make us allocate what the file cannot hold.
    if (!VideoSectionWithinFile(packetOffset, video, fileSize, contentStart)) {
        return false;
    }
    // The buffer only grows here. A shorter section leaves older bytes behind it, so readers have
    // to stop at payloadLength.
    if (video.contentLength > payloadCapacity) {
        const size_t grown = static_cast<size_t>(video.contentLength) + 1;
        payload.reset(new (std::nothrow) uint8_t[grown]);
        payloadCapacity = payload ? grown : 0;
        if (!payload) {
            return false;
        }
    }
    if (!ReadExactlyAt(file, contentStart, payload.get(), video.contentLength)) {
        return false;
    }
    // Has to follow the read, because the coded height it compares lies in the payload.
    frameInfo.halfSize =
        ResolutionMismatch(packet, std::span<const uint8_t>(payload.get(), video.contentLength));
    return true;
}

bool PictureDecoding::Decode(const PlaneTargets& out, PictureSize& size, const SecurityCode& code) {
    return frameInfo.inter ? DecodeDifference(out, size, code) : DecodeKey(out, size, code);
}

bool PictureDecoding::DecodeKey(const PlaneTargets& out, PictureSize& size,
                                const SecurityCode& code) {
    // Sampled before the call, since the decoder updates tablesValid; nothing in this class sets
    // it to 1.
    const bool refused = frameInfo.tableMode == kTableModeKept && tablesValid == 0;
    const VideoDecodeFailure failure = decoder->DecodeKeyFrame(
        referencePlanes[0].get(), referencePlanes[1].get(), referencePlanes[2].get(), out.y, out.u,
        out.v, frameInfo, payload.get(), tablesValid, code);
    if (failure != VideoDecodeFailure::kNone) {
        size.width = 0;
        size.height = 0;
        outcome = refused ? PictureOutcome::kNoTables : OutcomeOfFailure(failure);
        // Lets Reason() blame the code for difference pictures that fail later; a key picture that
        // fails for another cause clears it.
        codeBlocked = outcome == PictureOutcome::kWrongCode;
        return false;
    }
    size.halfSize = static_cast<int32_t>(frameInfo.halfSize);
    size.width = static_cast<int32_t>(frameInfo.width);
    size.height = static_cast<int32_t>(frameInfo.height);
    // A relative picture is decoded either way but counts as shown only when a reference exists.
    // It sets neither haveReference nor tile flags and leaves codeBlocked alone.
    if (frameInfo.relative) {
        outcome = haveReference ? PictureOutcome::kShown : PictureOutcome::kNoReference;
        return haveReference != 0;
    }
    outcome = PictureOutcome::kShown;
    codeBlocked = false;
    haveReference = 1;
    // Marks just the tiles a picture of this height has; entries beyond them keep their value.
    std::fill_n(tileValid.begin(), TilesForHeight(size.height), 1);
    return true;
}

bool PictureDecoding::DecodeDifference(const PlaneTargets& out, PictureSize& size,
                                       const SecurityCode& code) {
    size.halfSize = static_cast<int32_t>(frameInfo.halfSize);
    // Without tables the payload is not decoded at all, yet control still reaches the failure
    // steps at the end.
    if (tablesValid != 1) {
        outcome = PictureOutcome::kNoTables;
    } else {
        const VideoDecodeFailure failure = decoder->DecodeDifferenceFrame(
            referencePlanes[0].get(), referencePlanes[1].get(), referencePlanes[2].get(), out.y,
            out.u, out.v, frameInfo, payload.get(), tileValid, tablesValid, code);
        if (failure == VideoDecodeFailure::kNone) {
            size.width = static_cast<int32_t>(frameInfo.width);
            size.height = static_cast<int32_t>(frameInfo.height);
            outcome = PictureOutcome::kShown;
            return true;
        }
        outcome = OutcomeOfFailure(failure);
    }
    size.width = 0;
    size.height = 0;
    // The tiles this picture should have replaced are now out of date, so later difference
    // pictures must not build on them.
    InvalidateRefreshedTiles();
    return false;
}

// Clears the flag of each tile whose mode is 0. Since map bytes outside the payload read as 0, a
// cut-off map also invalidates the tiles it no longer describes.
void PictureDecoding::InvalidateRefreshedTiles() {
    const std::span<const uint8_t> coded(payload.get(), frameInfo.payloadLength);
    for (int tile = 0; tile < kMaxTiles; ++tile) {
        if (TileModeOf(coded, tile) == 0) {
            tileValid[static_cast<size_t>(tile)] = 0;
        }
    }
}

// Has no effect before Prepare or after Release; the flags kept in this class stay as they are.
void PictureDecoding::ForgetSizes() {
    if (decoder) {
        decoder->Reset();
    }
}

// Appends raw bytes in memory order, so the order and types of these fields are part of the
// digest: changing either changes it.
void PictureDecoding::AppendState(std::string& out) const {
    const auto append = [&out](const auto& value) {
        out.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    append(tablesValid);
    append(haveReference);
    append(tileValid);
    append(outcome);
}

void PictureDecoding::AppendKeptTrees(std::string& out) const {
    if (decoder) {
        decoder->AppendKeptTrees(out);
    }
}

// plane must be 0 to 2. After Release the span is empty, as the pointer is null and the size 0.
std::span<const uint8_t> PictureDecoding::ReferencePlane(int plane) const {
    const size_t size = plane == 0 ? referenceYSize : referenceYSize / 2;
    return {referencePlanes[static_cast<size_t>(plane)].get(), size};
}

}  // namespace qv
