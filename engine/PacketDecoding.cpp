// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <new>

#include "engine/FramePublishing.h"
#include "engine/Player.h"
#include "engine/PlayerHost.h"
#include "video/PayloadInspection.h"

namespace qv {

namespace {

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

int Player::ReadVideoSection(std::FILE* file, uint64_t packetOffset, const PacketHeader& packet) {
    SectionLocation video;
    if (!LocateSection(packet, kSectionVideo, video)) {
        return 0;
    }
    frameInfo.payloadLength = video.contentLength;
    frameInfo.inter = (packet.videoAttributes & kVideoInter) ? 1 : 0;
    frameInfo.relative = (packet.videoAttributes & kVideoRelative) ? 1 : 0;
    frameInfo.tableMode = TableModeOf(packet.videoAttributes);

    uint64_t contentStart = 0;
    // A length from a damaged file must not make us allocate what the file cannot hold.
    if (!VideoContentWithinFile(packetOffset, video, contentStart)) {
        return 0;
    }
    if (video.contentLength > payloadCapacity) {
        const size_t grown = static_cast<size_t>(video.contentLength) + 1;
        payload.reset(new (std::nothrow) uint8_t[grown]);
        payloadCapacity = payload ? grown : 0;
        if (!payload) {
            return 0;
        }
    }
    if (!ReadExactlyAt(file, contentStart, payload.get(), video.contentLength)) {
        return 0;
    }
    frameInfo.halfSize =
        ResolutionMismatch(packet, std::span<const uint8_t>(payload.get(), video.contentLength));
    return 1;
}

bool Player::VideoContentWithinFile(uint64_t packetOffset, const SectionLocation& video,
                                    uint64_t& contentStart) const {
    contentStart = packetOffset + video.contentOffset;
    return contentStart <= msdSize && video.contentLength <= msdSize - contentStart;
}

bool Player::CanReadPacketAt(uint64_t fileOffset) {
    PacketHeader packet;
    if (!ReadPacketHeader(msdFile.Get(), fileOffset, packet)) {
        return false;
    }
    SectionLocation video;
    uint64_t contentStart = 0;
    return !packet.HasSection(kSectionVideo) ||
           (LocateSection(packet, kSectionVideo, video) &&
            VideoContentWithinFile(fileOffset, video, contentStart));
}

int Player::DecodeKeyPicture(DecodedFrame& frame, uint32_t timeMs, const SecurityCode& code) {
    const bool refused = frameInfo.tableMode == kTableModeKept && tablesValid == 0;
    const int decoded = decoder->DecodeKeyFrame(
        referencePlanes[0].get(), referencePlanes[1].get(), referencePlanes[2].get(), frame.y.get(),
        frame.u.get(), frame.v.get(), frameInfo, payload.get(), tablesValid, code);
    frame.timeMs = static_cast<int32_t>(timeMs);
    if (!decoded) {
        frame.width = 0;
        frame.height = 0;
        pictureOutcome =
            refused ? PictureOutcome::kNoTables : OutcomeOfFailure(decoder->LastFailure());
        return 0;
    }
    frame.halfSize = static_cast<int32_t>(frameInfo.halfSize);
    frame.width = static_cast<int32_t>(frameInfo.width);
    frame.height = static_cast<int32_t>(frameInfo.height);
    if (frameInfo.relative) {
        pictureOutcome = haveReference ? PictureOutcome::kShown : PictureOutcome::kNoReference;
        return haveReference;
    }
    pictureOutcome = PictureOutcome::kShown;
    haveReference = 1;
    std::fill_n(tileValid.begin(), TilesForHeight(frame.height), 1);
    return 1;
}

int Player::DecodeDifferencePicture(DecodedFrame& frame, uint32_t timeMs,
                                    const SecurityCode& code) {
    frame.timeMs = static_cast<int32_t>(timeMs);
    frame.halfSize = static_cast<int32_t>(frameInfo.halfSize);
    const bool haveTables = tablesValid == 1;
    if (haveTables && decoder->DecodeDifferenceFrame(
                          referencePlanes[0].get(), referencePlanes[1].get(),
                          referencePlanes[2].get(), frame.y.get(), frame.u.get(), frame.v.get(),
                          frameInfo, payload.get(), tileValid, tablesValid, code)) {
        frame.width = static_cast<int32_t>(frameInfo.width);
        frame.height = static_cast<int32_t>(frameInfo.height);
        pictureOutcome = PictureOutcome::kShown;
        return 1;
    }
    pictureOutcome =
        haveTables ? OutcomeOfFailure(decoder->LastFailure()) : PictureOutcome::kNoTables;
    frame.width = 0;
    frame.height = 0;
    InvalidateRefreshedTiles();
    return 0;
}

void Player::InvalidateRefreshedTiles() {
    const std::span<const uint8_t> coded(payload.get(), frameInfo.payloadLength);
    for (int tile = 0; tile < kMaxTiles; ++tile) {
        if (TileModeOf(coded, tile) == 0) {
            tileValid[static_cast<size_t>(tile)] = 0;
        }
    }
}

// A code set while a picture decodes takes effect with the next picture.
int Player::DecodeVideo(DecodedFrame& frame, uint32_t timeMs) {
    const SecurityCode code = AppliedSecurityCode();
    return frameInfo.inter ? DecodeDifferencePicture(frame, timeMs, code)
                           : DecodeKeyPicture(frame, timeMs, code);
}

int Player::DecodePacketAt(uint64_t fileOffset) {
    if (!ReadPacketHeader(msdFile.Get(), fileOffset, packetHeader)) {
        return 0;
    }
    if (!packetHeader.HasSection(kSectionVideo)) {
        return 1;
    }
    if (!ReadVideoSection(msdFile.Get(), fileOffset, packetHeader)) {
        return 0;
    }
    DecodedFrame& frame = *decodedFrame;
    platform::LockGuard guard(frame.lock);
    DecodeVideo(frame, 0);
    return 1;
}

int Player::ShowPacketAt(uint64_t fileOffset, uint32_t packetIndex) {
    presentingPacket = packetIndex;
    if (!ReadPacketHeader(msdFile.Get(), fileOffset, packetHeader)) {
        return 0;
    }
    if (!packetHeader.HasSection(kSectionVideo)) {
        return 1;
    }
    return PresentVideo(fileOffset) ? 1 : 0;
}

}  // namespace qv
