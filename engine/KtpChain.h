// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

namespace qv {

// Packet offsets of the pictures a target depends on, collected from the target
// backwards: at most one per tile plus the table source.
struct KtpChain {
    static constexpr int kCapacity = 65;

    std::array<uint32_t, kCapacity> offsets{};
    int count = 0;

    void Append(uint32_t packetOffset) {
        if (count < kCapacity) {
            offsets[static_cast<size_t>(count++)] = packetOffset;
        }
    }
};

// The backward walk for an untiled target: the newest independent picture and the table
// source in force for it (and for the target, when they differ).
struct KeyChainWalk {
    bool refFound = false;
    bool tablesFound = false;

    // Takes one record; true when the collection is complete.
    bool Take(uint32_t packetOffset, uint32_t attributes, KtpChain& chain);
};

// The revision "2" record whose packetOffset is T, else the last one before it (the last
// record when T lies beyond it), found by bisection over record starts.
bool FindKtpRecord(std::FILE* ktpFile, uint64_t ktpSize, uint32_t target, int64_t& position);

// Revision "2", untiled target at position: fails when the walk passes the file start
// before it is complete.
bool CollectKeyChain(std::FILE* ktpFile, int64_t position, KtpChain& chain);

// Revision "2", tiled target at position: the newest supplier of every tile, then the
// newest mode-21 picture at or before the one that completed the tiles.
bool CollectTileChain(std::FILE* ktpFile, int64_t position, int32_t resolutionCode,
                      KtpChain& chain);

}  // namespace qv
