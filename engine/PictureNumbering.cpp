// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "container/KtpFile.h"
#include "container/PacketHeader.h"
#include "engine/Player.h"
#include "util/File.h"
#include "util/PathParts.h"

namespace qv {

void Player::LoadVideoPacketOffsets() {
    videoPacketOffsets.clear();
    if (indexMode == kScanned || indexMode == kNothingLoaded || !isVideo) {
        return;
    }
    File ktp;
    const uint32_t setupCount = header.HasSetupPackets() ? header.setupCount : 0;
    uint64_t size = 0;
    const uint64_t mostPackets = FileSizeOf(path, size) ? header.MostMainPackets(size) : 0;
    // Without them the pictures go unnumbered; playback does not need them.
    if (!ktp.Open(CompanionPath(path, kKtpExtension)) ||
        !ReadKtpMainOffsets(ktp.Get(), setupCount, mostPackets, videoPacketOffsets)) {
        videoPacketOffsets.clear();
    }
}

PictureFacts Player::FactsOfPicture(uint64_t packetOffset) const {
    PictureFacts facts;
    const uint32_t packetIndex = presentingPacket;
    facts.packetIndex = static_cast<int32_t>(packetIndex);
    if (indexMode == kScanned) {
        const std::span<const PacketEntry> packets = index.Packets();
        facts.pictureCount = static_cast<int32_t>(index.VideoPacketCount());
        if (packetIndex < packets.size() && packets[packetIndex].fileOffset == packetOffset) {
            facts.pictureNumber = static_cast<int32_t>(packets[packetIndex].videoOrdinal);
        }
    } else {
        facts.pictureCount = static_cast<int32_t>(videoPacketOffsets.size());
        const auto found =
            std::lower_bound(videoPacketOffsets.begin(), videoPacketOffsets.end(), packetOffset);
        if (found != videoPacketOffsets.end() && *found == packetOffset) {
            facts.pictureNumber = static_cast<int32_t>(found - videoPacketOffsets.begin());
        }
    }
    facts.capture = CaptureOf(packetHeader);
    facts.videoAttributes = packetHeader.videoAttributes;
    facts.needsCode = decoding.Outcome() == PictureOutcome::kWrongCode;
    return facts;
}

}  // namespace qv
