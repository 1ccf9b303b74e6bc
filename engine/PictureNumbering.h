// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "container/MsdHeader.h"
#include "container/PacketHeader.h"
#include "container/RecordingIndex.h"
#include "engine/PictureDecoding.h"
#include "presentation/PictureFacts.h"

namespace qv {

// A picture's number among the recording's main video packets, and their count.
struct PictureNumber {
    int32_t number = -1;  // -1 when unknown
    int32_t count = 0;
};

// The file offsets of the main video packets as the ktp companion lists them, for the
// numbers of the pictures; empty when they cannot be read (playback does not need them).
std::vector<uint32_t> CompanionVideoOffsets(const std::string& path, const MsdHeader& header);

PictureNumber ScannedPictureNumber(const RecordingIndex& index, uint32_t packetIndex,
                                   uint64_t packetOffset);
PictureNumber CompanionPictureNumber(std::span<const uint32_t> videoOffsets, uint64_t packetOffset);

// The readout facts of the picture just decoded from packet.
PictureFacts FactsOfPicture(uint32_t packetIndex, const PictureNumber& number,
                            const PacketHeader& packet, PictureOutcome outcome);

}  // namespace qv
