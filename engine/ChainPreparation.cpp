// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Player.h"
#include "engine/ReferenceChains.h"

namespace qv {

ChainVisit Player::ChainVisitFor(ChainUse use) {
    // A check reads nothing the caller looks at: the header is only a mark of success.
    return [this, use](uint64_t offset) -> const PacketHeader* {
        const bool ok = use == ChainUse::kCheck ? CanReadPacketAt(offset) : DecodePacketAt(offset);
        return ok ? &packetHeader : nullptr;
    };
}

int Player::PrepareChain(int32_t k) {
    return VisitScannedChain(index, header, k, ChainVisitFor(ChainUse::kDecode)) ? 1 : 0;
}

int Player::PrepareChainForTarget(uint32_t packetOffset, int64_t record, ChainUse use) {
    const CompanionChainFiles files{header, ktpFile.Get(), msdSize, hdpSize, ktpSize};
    const bool prepared =
        indexMode == kKtpRevision1
            ? VisitKtp1Chain(files, packetOffset, static_cast<uint32_t>(record), ChainVisitFor(use))
            : VisitKtp2Chain(files, packetOffset, ChainVisitFor(use));
    if (!prepared) {
        CloseFiles();
        return 0;
    }
    return 1;
}

}  // namespace qv
