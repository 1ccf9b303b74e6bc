// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>
#include <limits>

#include "container/KtpFile.h"
#include "engine/KtpChain.h"
#include "engine/Player.h"

namespace qv {

int Player::PrepareChain(int32_t k) {
    const std::span<const PacketEntry> packets = index.Packets();
    const std::span<const VideoEntry> videos = index.Videos();
    if (k < 0 || static_cast<size_t>(k) >= videos.size()) {
        return 0;
    }
    const int32_t ref = videos[static_cast<size_t>(k)].lastIndependent;
    // The table source of the reference picture, the reference, the target's table source.
    const int32_t a =
        ref >= 0 ? videos[packets[static_cast<size_t>(ref)].videoOrdinal].lastTableSource : -1;
    int32_t chain[3] = {a, 0, 0};
    int length = 1;
    for (const int32_t e : {ref, videos[static_cast<size_t>(k)].lastTableSource}) {
        if (e > chain[length - 1]) {
            chain[length++] = e;
        }
    }
    for (int i = 0; i < length; ++i) {
        const int ok = chain[i] < 0
                           ? DecodeSetupPackets()
                           : DecodePacketAt(packets[static_cast<size_t>(chain[i])].fileOffset);
        if (!ok) {
            return 0;
        }
    }
    return 1;
}

int Player::DecodeSetupPackets() {
    if (!header.HasSetupPackets()) {
        return 0;
    }
    uint64_t offset = header.setupOffset;
    for (uint32_t i = 0; i < header.setupCount; ++i) {
        if (!DecodePacketAt(offset)) {
            return 0;
        }
        // A packet holds at least its header, so the walk always moves on.
        if (packetHeader.packetSize < PacketHeader::kSize) {
            return 0;
        }
        offset += packetHeader.packetSize;
    }
    return 1;
}

int Player::PrepareChainForTarget(uint32_t packetOffset, int64_t record, ChainUse use) {
    return indexMode == kKtpRevision1
               ? PrepareChainKtp1(packetOffset, static_cast<uint32_t>(record), use)
               : PrepareChainKtp2(packetOffset, use);
}

int Player::DecodeChain(const KtpChain& chain, uint32_t target, ChainUse use) {
    bool decodedAny = false;
    uint32_t lastDecoded = 0;
    for (int i = chain.count - 1; i >= 0; --i) {
        const uint32_t offset = chain.offsets[static_cast<size_t>(i)];
        if ((decodedAny && offset == lastDecoded) || offset == target) {
            continue;
        }
        if (use == ChainUse::kCheck ? !CanReadPacketAt(offset) : !DecodePacketAt(offset)) {
            CloseFiles();
            return 0;
        }
        decodedAny = true;
        lastDecoded = offset;
    }
    return 1;
}

bool Player::FindKtp1Start(uint32_t target, uint32_t hdpRecord, int64_t& p,
                           bool& nothingToPrepare) {
    const int64_t slot = KtpRecord::kSlotSize;
    const int64_t s = static_cast<int32_t>(header.setupCount);
    // The walk goes no further than the slots of the packets the recording can hold (a
    // record takes at most two), so that a huge or sparse ktp cannot hold a start for minutes.
    const int64_t mostPackets = static_cast<int64_t>(
        std::min<uint64_t>(header.MostMainPackets(msdSize), std::numeric_limits<int32_t>::max()));
    const int64_t walkable = std::min(static_cast<int64_t>(ktpSize), 2 * slot * (s + mostPackets));
    const int64_t mainRecords = walkable / slot - s;
    const int32_t t = static_cast<int32_t>(target);
    nothingToPrepare = false;
    if (mainRecords == 0) {
        nothingToPrepare = s == 0;
        p = slot * (s - 1);
        return true;
    }
    // Proportional estimate from the target's place in the hdp file, then a short walk.
    const double share = hdpSize > 0 ? static_cast<double>(hdpRecord) / hdpSize : 0.0;
    const double estimate = std::floor(share * static_cast<double>(mainRecords));
    const int64_t e = estimate >= 1.0 && estimate <= static_cast<double>(mainRecords)
                          ? static_cast<int64_t>(estimate)
                          : 0;
    p = e >= 1 ? slot * (s + e - 1) : slot * s;
    uint32_t v = 0;
    if (!ReadKtpWord(ktpFile.Get(), p, v)) {
        return false;
    }
    if (static_cast<int32_t>(v) < t) {
        for (;;) {
            p += slot;
            if (p >= walkable) {
                p -= slot;
                break;
            }
            if (!ReadKtpWord(ktpFile.Get(), p, v)) {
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
            if (p < slot * s) {
                break;
            }
            if (!ReadKtpWord(ktpFile.Get(), p, v)) {
                return false;
            }
        }
    }
    return true;
}

int Player::PrepareChainKtp1(uint32_t target, uint32_t hdpRecord, ChainUse use) {
    int64_t p = 0;
    bool nothingToPrepare = false;
    if (!FindKtp1Start(target, hdpRecord, p, nothingToPrepare)) {
        CloseFiles();
        return 0;
    }
    if (nothingToPrepare) {
        return 1;
    }
    KtpChain chain;
    KeyChainWalk walk;
    for (; p >= 0; p -= KtpRecord::kSlotSize) {
        KtpRecord record;
        if (!ReadKtpRecord(ktpFile.Get(), p, KtpRecord::kSlotSize, record)) {
            CloseFiles();
            return 0;
        }
        if (walk.Take(record.packetOffset, record.attributes, chain)) {
            break;
        }
    }
    return DecodeChain(chain, target, use);
}

int Player::PrepareChainKtp2(uint32_t target, ChainUse use) {
    if (ktpSize == 0) {
        return 1;
    }
    int64_t p = 0;
    uint32_t attributes = 0;
    if (!FindKtpRecord(ktpFile.Get(), ktpSize, target, p) ||
        !ReadKtpWord(ktpFile.Get(), p + ktp_record_field::kAttributes, attributes)) {
        CloseFiles();
        return 0;
    }
    KtpChain chain;
    const bool collected =
        (attributes & kVideoInter)
            ? CollectTileChain(ktpFile.Get(), p, static_cast<int32_t>((attributes >> 8) & 0xF),
                               chain)
            : CollectKeyChain(ktpFile.Get(), p, chain);
    if (!collected) {
        CloseFiles();
        return 0;
    }
    return DecodeChain(chain, target, use);
}

}  // namespace qv
