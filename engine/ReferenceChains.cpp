// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ReferenceChains.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "container/KtpFile.h"
#include "engine/KtpChain.h"

namespace qv {

namespace {

// Works out which earlier packets must be visited before a target picture and hands their file
// offsets to a callback. Scanned recordings take the chain from the in-memory index, falling back
// on the setup packets at the head of the chain. Recordings with a ktp file first find a starting
// slot, collect offsets while walking down from it, and then visit them in reverse of the
// collecting order. A null from the callback ends a walk at once and makes the whole call fail.
// Nothing is kept between calls.
bool VisitSetupPackets(const MsdHeader& header, const ChainVisit& visit) {
    if (!header.HasSetupPackets()) {
        return false;
    }
    uint64_t offset = header.setupOffset;
    for (uint32_t i = 0; i < header.setupCount; ++i) {
        const PacketHeader* packet = visit(offset);
        // A packet holds at least its header, so the walk always moves on.
        if (packet == nullptr || packet->packetSize < PacketHeader::kSize) {
            return false;
        }
        offset += packet->packetSize;
    }
    return true;
}

bool VisitChain(const KtpChain& chain, uint32_t target, const ChainVisit& visit) {
    bool visitedAny = false;
    uint32_t lastVisited = 0;
    // The collectors walk backwards through the ktp file, so the last offset stored is the
    // earliest. Counting down visits a reference before the pictures built on it.
    for (int i = chain.count - 1; i >= 0; --i) {
        const uint32_t offset = chain.offsets[static_cast<size_t>(i)];
        // Neighbouring duplicates are visited once, and the target is left out because the caller
        // shows it itself. Offsets 900, 500, 500, 100 with target 900 give visits to 100 and 500.
        if ((visitedAny && offset == lastVisited) || offset == target) {
            continue;
        }
        if (visit(offset) == nullptr) {
            return false;
        }
        visitedAny = true;
        lastVisited = offset;
    }
    return true;
}

// Sets p to the byte position of the slot where the backward walk begins. False means a read
// failed; nothingToPrepare means success with no chain, and p must then not be used.
bool FindKtp1Start(const CompanionChainFiles& files, uint32_t target, uint32_t hdpRecord,
                   int64_t& p, bool& nothingToPrepare) {
    const int64_t slot = KtpRecord::kSlotSize;
    const int64_t s = static_cast<int32_t>(files.header.setupCount);
    // The walk goes no further than the slots of the packets the recording can hold (a
    // record takes at most two), so that a huge or sparse ktp cannot hold a start for minutes.
    const int64_t mostPackets = static_cast<int64_t>(std::min<uint64_t>(
        files.header.MostMainPackets(files.msdSize), std::numeric_limits<int32_t>::max()));
    const int64_t walkable =
        std::min(static_cast<int64_t>(files.ktpSize), 2 * slot * (s + mostPackets));
    const int64_t mainRecords = walkable / slot - s;
    const int32_t t = static_cast<int32_t>(target);
    nothingToPrepare = false;
    // Only setup slots are present, so the walk starts at the last of them. With no setup slots
    // either, p would be negative and there is nothing to prepare.
    if (mainRecords == 0) {
        nothingToPrepare = s == 0;
        p = slot * (s - 1);
        return true;
    }
    // Proportional estimate from the target's place in the hdp file, then a short walk.
    const double share = files.hdpSize > 0 ? static_cast<double>(hdpRecord) / files.hdpSize : 0.0;
    // A record at byte 500 of a 1000 byte hdp file, with 40 main records, gives 20, so the first
    // probe is the 20th main slot. Anything outside 1 to mainRecords falls back to the first main
    // slot.
    const double estimate = std::floor(share * static_cast<double>(mainRecords));
    const int64_t e = estimate >= 1.0 && estimate <= static_cast<double>(mainRecords)
                          ? static_cast<int64_t>(estimate)
                          : 0;
    p = e >= 1 ? slot * (s + e - 1) : slot * s;
    uint32_t v = 0;
    if (!ReadKtpWord(files.ktpFile, p, v)) {
        return false;
    }
    // Offsets are compared as signed 32-bit values on both sides. The probe was too early, so walk
    // up to the first slot at or past the target.
    if (static_cast<int32_t>(v) < t) {
        for (;;) {
            p += slot;
            // Past the last walkable slot, p returns to that slot; v still holds its offset, which
            // is below the target, so the step back further down is not taken as well.
            if (p >= walkable) {
                p -= slot;
                break;
            }
            if (!ReadKtpWord(files.ktpFile, p, v)) {
                return false;
            }
            if (static_cast<int32_t>(v) >= t) {
                break;
            }
        }
        if (static_cast<int32_t>(v) > t) {
            p -= slot;
        }
    } else if (static_cast<int32_t>(v) > t) {
        while (static_cast<int32_t>(v) > t) {
            p -= slot;
            if (p < 0) {
                nothingToPrepare = true;
                return true;
            }
            // The walk has reached the setup slots, which are accepted as the start without
            // comparing their offsets.
            if (p < slot * s) {
                break;
            }
            if (!ReadKtpWord(files.ktpFile, p, v)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool VisitScannedChain(const RecordingIndex& index, const MsdHeader& header, int32_t k,
                       const ChainVisit& visit) {
    const std::span<const PacketEntry> packets = index.Packets();
    const std::span<const VideoEntry> videos = index.Videos();
    if (k < 0 || static_cast<size_t>(k) >= videos.size()) {
        return false;
    }
    // lastIndependent and lastTableSource are packet indexes, not video ordinals, and a negative
    // value means there is none.
    const int32_t ref = videos[static_cast<size_t>(k)].lastIndependent;
    // The table source of the reference picture, the reference, the target's table source.
    const int32_t a =
        ref >= 0 ? videos[packets[static_cast<size_t>(ref)].videoOrdinal].lastTableSource : -1;
    int32_t chain[3] = {a, 0, 0};
    int length = 1;
    // Adding only larger indexes keeps the chain ascending and free of duplicates. A first entry
    // of -1 with reference 5 and table source 5 gives -1, 5: the setup packets, then packet 5.
    for (const int32_t e : {ref, videos[static_cast<size_t>(k)].lastTableSource}) {
        if (e > chain[length - 1]) {
            chain[length++] = e;
        }
    }
    for (int i = 0; i < length; ++i) {
        const bool ok = chain[i] < 0
                            ? VisitSetupPackets(header, visit)
                            : visit(packets[static_cast<size_t>(chain[i])].fileOffset) != nullptr;
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool VisitKtp1Chain(const CompanionChainFiles& files, uint32_t target, uint32_t hdpRecord,
                    const ChainVisit& visit) {
    int64_t p = 0;
    bool nothingToPrepare = false;
    if (!FindKtp1Start(files, target, hdpRecord, p, nothingToPrepare)) {
        return false;
    }
    if (nothingToPrepare) {
        return true;
    }
    KtpChain chain;
    KeyChainWalk walk;
    for (; p >= 0; p -= KtpRecord::kSlotSize) {
        KtpRecord record;
        if (!ReadKtpRecord(files.ktpFile, p, KtpRecord::kSlotSize, record)) {
            return false;
        }
        // Take reports when the chain is complete. If slot 0 is passed first, whatever was
        // collected is still visited.
        if (walk.Take(record.packetOffset, record.attributes, chain)) {
            break;
        }
    }
    return VisitChain(chain, target, visit);
}

bool VisitKtp2Chain(const CompanionChainFiles& files, uint32_t target, const ChainVisit& visit) {
    // An empty ktp file lists no dependencies, so this succeeds without a visit.
    if (files.ktpSize == 0) {
        return true;
    }
    int64_t p = 0;
    uint32_t attributes = 0;
    if (!FindKtpRecord(files.ktpFile, files.ktpSize, target, p) ||
        !ReadKtpWord(files.ktpFile, p + ktp_record_field::kAttributes, attributes)) {
        return false;
    }
    KtpChain chain;
    const bool collected =
        (attributes & kVideoInter)
            ? CollectTileChain(files.ktpFile, p, static_cast<int32_t>((attributes >> 8) & 0xF),
                               chain)
            : CollectKeyChain(files.ktpFile, p, chain);
    return collected && VisitChain(chain, target, visit);
}

}  // namespace qv
