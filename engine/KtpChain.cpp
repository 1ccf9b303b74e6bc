// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/KtpChain.h"

#include "container/KtpFile.h"
#include "container/PacketHeader.h"

namespace qv {

namespace {

// A bisection over 2^32 bytes of records needs fewer; a damaged file cannot make it spin.
constexpr int kMaxBisectionSteps = 64;

// Only the low byte of attributes carries the table mode; the cast drops the rest.
bool IsTableSource(uint32_t attributes) {
    const uint8_t mode = TableModeOf(static_cast<uint8_t>(attributes));
    return mode == kTableModeOwn || mode == kTableModeKeep;
}

// Offsets are ordered as signed 32-bit numbers, so both sides of a comparison must go through
// here.
int32_t AsSigned(uint32_t offset) {
    return static_cast<int32_t>(offset);
}

uint32_t RecordSizeFor(int32_t resolutionCode) {
    return KtpRecordSize('2', resolutionCode);
}

}  // namespace

// Expects records newest first. Until the independent picture turns up, the first table source met
// is stored for the target itself; the walk then ends at the first table source at or before the
// independent picture. Going back over 500 (relative, keep), 400 (relative, keep), 300
// (independent, no source) and 200 (keep), the chain becomes 500, 300, 200. An independent picture
// that is its own table source is appended twice and ends the walk.
bool KeyChainWalk::Take(uint32_t packetOffset, uint32_t attributes, KtpChain& chain) {
    if (!(attributes & kVideoRelative) && !refFound) {
        chain.Append(packetOffset);
        refFound = true;
    }
    if (IsTableSource(attributes)) {
        if (refFound) {
            chain.Append(packetOffset);
            return true;
        }
        if (!tablesFound) {
            chain.Append(packetOffset);
            tablesFound = true;
        }
    }
    return false;
}

bool FindKtpRecord(std::FILE* ktpFile, uint64_t ktpSize, uint32_t target, int64_t& position) {
    if (ktpSize < KtpRecord::kSlotSize) {
        return false;
    }
    const int32_t t = AsSigned(target);
    int64_t lo = 0;
    int64_t hi = static_cast<int64_t>(ktpSize) - KtpRecord::kSlotSize;
    int64_t mid = 8 * static_cast<int64_t>(ktpSize / 16);
    uint32_t loOffset = 0;
    uint32_t hiOffset = 0;
    uint32_t midOffset = 0;
    if (!AlignKtpRecord(ktpFile, lo, loOffset) || !AlignKtpRecord(ktpFile, hi, hiOffset) ||
        !AlignKtpRecord(ktpFile, mid, midOffset)) {
        return false;
    }
    // Answers a target at or beyond the last record; past this point the record at hi lies after
    // the target, and the loop keeps it so.
    if (AsSigned(hiOffset) <= t) {
        position = hi;
        return true;
    }
    for (int step = 0; step < kMaxBisectionSteps; ++step) {
        if (AsSigned(midOffset) == t) {
            position = mid;
            return true;
        }
        if (AsSigned(midOffset) > t) {
            hi = mid;
        } else {
            lo = mid;
        }
        // Halves in units of 8 bytes: lo 16 and hi 64 give 8 * (80 / 8 / 2) = 40.
        mid = 8 * ((lo + hi) / 8 / 2);
        if (!AlignKtpRecord(ktpFile, mid, midOffset)) {
            return false;
        }
        // A probe that comes back to lo can narrow the interval no further, so the search ends
        // there.
        if (mid == lo) {
            position = mid;
            return true;
        }
    }
    return false;
}

bool CollectKeyChain(std::FILE* ktpFile, int64_t position, KtpChain& chain) {
    KeyChainWalk walk;
    for (;;) {
        KtpRecord record;
        if (!AlignKtpRecord(ktpFile, position, record.packetOffset) ||
            !ReadKtpWord(ktpFile, position + ktp_record_field::kAttributes, record.attributes)) {
            return false;
        }
        if (walk.Take(record.packetOffset, record.attributes, chain)) {
            return true;
        }
        // The step is one slot whatever the record's length; AlignKtpRecord settles the new
        // position at the top of the loop.
        position -= KtpRecord::kSlotSize;
        if (position < 0) {
            return false;
        }
    }
}

bool CollectTileChain(std::FILE* ktpFile, int64_t position, int32_t resolutionCode,
                      KtpChain& chain) {
    const uint64_t full = FullTileMask(resolutionCode);
    const uint32_t recordSize = RecordSizeFor(resolutionCode);
    uint64_t covered = 0;
    bool tilesDone = false;
    while (position >= 0) {
        uint32_t packetOffset = 0;
        KtpRecord record;
        if (!AlignKtpRecord(ktpFile, position, packetOffset) ||
            !ReadKtpRecord(ktpFile, position, recordSize, record)) {
            return false;
        }
        bool checkTables = tilesDone;
        if (!tilesDone) {
            const uint64_t mask = TileMask(record, resolutionCode);
            // A record joins the chain only if it adds a tile. With four tiles and masks 0011,
            // 0001 and 1100, the first and third are appended and covered reaches 1111.
            if ((covered | mask) != covered) {
                covered |= mask;
                chain.Append(record.packetOffset);
                tilesDone = covered == full;
                checkTables = tilesDone;
            }
        }
        // The record that completes the tiles is tested too, so it is appended a second time when
        // it is also the table source; 64 tiles and this entry just fit the chain's capacity.
        if (checkTables && TableModeOf(record.VideoAttributes()) == kTableModeKeep) {
            chain.Append(record.packetOffset);
            return true;
        }
        position -= KtpRecord::kSlotSize;
    }
    return false;
}

}  // namespace qv
