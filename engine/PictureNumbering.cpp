// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/PictureNumbering.h"

#include <algorithm>

#include "container/CaptureTime.h"
#include "container/KtpFile.h"
#include "engine/Player.h"
#include "util/File.h"
#include "util/PathParts.h"

namespace qv {

// Works out which of the recording's video pictures is being presented and gathers that with the
// packet's details for the readout. The number has two sources: a scanned index already holds each
// packet's video ordinal, otherwise the offsets read from the ktp companion are searched.
// LoadVideoPacketOffsets has to fill that list for the current path and header before
// Player::FactsOfPicture searches it.
std::vector<uint32_t> CompanionVideoOffsets(const std::string& path, const MsdHeader& header) {
    std::vector<uint32_t> offsets;
    File ktp;
    const uint32_t setupCount = header.HasSetupPackets() ? header.setupCount : 0;
    uint64_t size = 0;
    const uint64_t mostPackets = FileSizeOf(path, size) ? header.MostMainPackets(size) : 0;
    if (!ktp.Open(CompanionPath(path, kKtpExtension)) ||
        !ReadKtpMainOffsets(ktp.Get(), setupCount, mostPackets, offsets)) {
        // A read that fails partway may have stored some offsets, and a partial list would give a
        // wrong count.
        offsets.clear();
    }
    return offsets;
}

PictureNumber ScannedPictureNumber(const RecordingIndex& index, uint32_t packetIndex,
                                   uint64_t packetOffset) {
    const std::span<const PacketEntry> packets = index.Packets();
    PictureNumber number;
    number.count = static_cast<int32_t>(index.VideoPacketCount());
    // Index and offset must name the same packet; otherwise the number stays -1, though the count
    // is still given.
    if (packetIndex < packets.size() && packets[packetIndex].fileOffset == packetOffset) {
        number.number = static_cast<int32_t>(packets[packetIndex].videoOrdinal);
    }
    return number;
}

PictureNumber CompanionPictureNumber(std::span<const uint32_t> videoOffsets,
                                     uint64_t packetOffset) {
    PictureNumber number;
    number.count = static_cast<int32_t>(videoOffsets.size());
    // Needs ascending offsets. With 100, 250 and 400, offset 250 gives number 1, counted from 0;
    // offset 300 lands on 400, which differs, so the number stays -1 with a count of 3.
    const auto found = std::lower_bound(videoOffsets.begin(), videoOffsets.end(), packetOffset);
    if (found != videoOffsets.end() && *found == packetOffset) {
        number.number = static_cast<int32_t>(found - videoOffsets.begin());
    }
    return number;
}

PictureFacts FactsOfPicture(uint32_t packetIndex, const PictureNumber& number,
                            const PacketHeader& packet, PictureOutcome outcome) {
    PictureFacts facts;
    facts.packetIndex = static_cast<int32_t>(packetIndex);
    facts.pictureNumber = number.number;
    facts.pictureCount = number.count;
    facts.capture = CaptureOf(packet);
    facts.videoAttributes = packet.videoAttributes;
    facts.needsCode = outcome == PictureOutcome::kWrongCode;
    // Missing tables and a missing reference share one hidden state, so the readout cannot tell
    // them apart.
    switch (outcome) {
        case PictureOutcome::kShown:
            facts.hidden = PictureFacts::Hidden::kShown;
            break;
        case PictureOutcome::kWrongCode:
            facts.hidden = PictureFacts::Hidden::kWrongCode;
            break;
        case PictureOutcome::kNoTables:
        case PictureOutcome::kNoReference:
            facts.hidden = PictureFacts::Hidden::kNoReference;
            break;
        case PictureOutcome::kDamaged:
            facts.hidden = PictureFacts::Hidden::kDamaged;
            break;
    }
    return facts;
}

void Player::LoadVideoPacketOffsets() {
    // Cleared before the early return, so no offsets of a previous recording remain when none are
    // loaded.
    videoPacketOffsets.clear();
    if (indexMode == kScanned || indexMode == kNothingLoaded || !isVideo) {
        return;
    }
    videoPacketOffsets = CompanionVideoOffsets(path, header);
}

// Combines presentingPacket, packetHeader and the last decoding result, so all three must belong
// to the packet at packetOffset; ShowPacketAt sets the first two.
PictureFacts Player::FactsOfPicture(uint64_t packetOffset) const {
    const uint32_t packetIndex = presentingPacket;
    const PictureNumber number = indexMode == kScanned
                                     ? ScannedPictureNumber(index, packetIndex, packetOffset)
                                     : CompanionPictureNumber(videoPacketOffsets, packetOffset);
    // The qualifier is needed because the bare name would find this member. Reason() is passed
    // instead of Outcome(), so a difference picture stranded by a key picture under another code
    // also sets needsCode.
    return qv::FactsOfPicture(packetIndex, number, packetHeader, decoding.Reason());
}

}  // namespace qv
