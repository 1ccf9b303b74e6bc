// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>

#include "container/MsdHeader.h"
#include "container/PacketHeader.h"
#include "container/RecordingIndex.h"

namespace qv {

// The pictures a target picture depends on, found in the recording's index or its ktp
// companion and handed in file order to a visit that decodes them (or only checks that
// they can be read). Shared by the Player and the picture sources.

// Decodes (or checks) the packet at a file offset; null when it fails, else the packet's
// header.
using ChainVisit = std::function<const PacketHeader*(uint64_t fileOffset)>;

// Scanned recordings: the chain of video ordinal k (the table source of its reference,
// its reference, its own table source), the setup packets standing for a missing one.
bool VisitScannedChain(const RecordingIndex& index, const MsdHeader& header, int32_t k,
                       const ChainVisit& visit);

// The companions of a recording: its header, the ktp file and the sizes of the three files.
struct CompanionChainFiles {
    const MsdHeader& header;
    std::FILE* ktpFile;
    uint64_t msdSize;
    uint64_t hdpSize;
    uint64_t ktpSize;
};

// The chain of the picture at packetOffset target (found at byte hdpRecord of the hdp
// file) from a revision "1" ktp file, or from a revision "2" one.
bool VisitKtp1Chain(const CompanionChainFiles& files, uint32_t target, uint32_t hdpRecord,
                    const ChainVisit& visit);
bool VisitKtp2Chain(const CompanionChainFiles& files, uint32_t target, const ChainVisit& visit);

}  // namespace qv
