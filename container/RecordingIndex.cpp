// SPDX-License-Identifier: GPL-3.0-or-later
#include "container/RecordingIndex.h"

#include <algorithm>
#include <new>

#include "container/HeaderPrefetch.h"
#include "container/PacketHeader.h"
#include "container/PacketWalk.h"
#include "util/File.h"

namespace qv {

namespace {

// Every packet is at least a header long, so a file holds at most this many packets
// after `start`. A larger count fails the walk when it reaches the end of the file (or
// ends early at the 2 GiB limit), so it never sizes a table.
uint32_t PacketsTheFileCanHold(uint64_t fileSize, const MsdHeader& header) {
    // The minimum is never above the 32-bit packetCount, so the cast loses nothing.
    return static_cast<uint32_t>(
        std::min<uint64_t>(header.packetCount, header.MostMainPackets(fileSize)));
}

}  // namespace

// Build calls this first and again on its later failures, so a failed Build leaves an empty index
// rather than the previous recording's. isVideoRecording keeps its value, which does no harm: with
// packetCount 0 VideoOrdinalToPrepare returns before reading it.
void RecordingIndex::Release() {
    packets.reset();
    videos.reset();
    packetCount = 0;
    videoCount = 0;
    lastVideoPacket = 0;
}

// Sizes the tables, checks the setup packets, then fills the tables from one walk over the main
// packets. The caller's header is changed only on success.
bool RecordingIndex::Build(const std::string& path, MsdHeader& header) {
    Release();
    isVideoRecording = (header.contentFlags & kContentVideo) != 0;
    File file;
    uint64_t fileSize = 0;
    if (!file.Open(path) || !SizeOfOpenFile(file.Get(), fileSize)) {
        return false;
    }
    const uint32_t packetSlots = PacketsTheFileCanHold(fileSize, header);
    const uint32_t videoSlots = std::min(header.videoPacketCount, packetSlots);
    // Without exceptions, a lack of memory becomes a failed Build. The entries hold no values
    // until the visitor below writes them.
    packets.reset(new (std::nothrow) PacketEntry[packetSlots]);
    videos.reset(new (std::nothrow) VideoEntry[videoSlots]);
    if ((packetSlots > 0 && !packets) || (videoSlots > 0 && !videos)) {
        Release();
        return false;
    }

    BufferedReader reader(file.Get());
    const auto any = [](const WalkedPacket&) { return true; };
    // Setup packets are only checked; nothing about them is stored.
    if (WalkPackets(reader, PacketArea::kSetup, MsdHeader::kSize, SetupPacketCount(header), any)
            .problem != PacketStatus::kOk) {
        Release();
        return false;
    }
    HeaderPrefetch headers(file.Get(), reader);
    // The range stops at the 2 GiB limit because the walk visits no main packet that starts past
    // it.
    headers.Prefetch(path, header.FirstPacketOffset(), std::min(fileSize, kLastPacketOffset + 1),
                     header.packetCount, HeaderPrefetch::DefaultThreads());
    bool fits = true;
    const WalkEnd end = WalkPackets(
        headers, PacketArea::kMain, header.FirstPacketOffset(), header.packetCount,
        [&](const WalkedPacket& packet) {
            const uint32_t j = packet.index;
            const bool isVideo = packet.header.HasSection(kSectionVideo);
            // Tested before anything is written, so neither table can overflow. videoSlots may be
            // below videoPacketCount, but each video packet also takes a packet slot: with 8
            // packet slots and 100 announced videos, the ninth packet stops at the first test.
            if (j == packetSlots || (isVideo && videoCount == header.videoPacketCount)) {
                fits = false;
                return false;
            }
            PacketEntry& entry = packets[j];
            // Fits in 32 bits, as the walk hands out no main packet that starts past 0x7FFFFFFF.
            entry.fileOffset = static_cast<uint32_t>(packet.offset);
            entry.timeMs = packet.timeMs;
            entry.deltaMs = j == 0 ? 0 : packet.header.deltaMs;
            entry.sections = packet.header.sections;
            // Must come before AddVideoEntry, which replaces the 0 with the real ordinal.
            entry.videoOrdinal = 0;
            if (isVideo) {
                AddVideoEntry(j, packet.header.videoAttributes);
            }
            return true;
        });
    // A walk stopped by its visitor still reports kOk, so fits has to be tested as well.
    if (!fits || end.problem != PacketStatus::kOk) {
        Release();
        return false;
    }
    // Set only now, so the entries become visible through Packets() after the walk has succeeded.
    packetCount = end.walked;
    // Lowers the announced counts to what the tables hold: a stop after 500 of 900 packets leaves
    // packetCount at 500.
    if (end.stoppedAtLimit) {
        header.packetCount = packetCount;
        header.videoPacketCount = videoCount;
    }
    return true;
}

// Each entry carries its references over from the entry before it, so calls must come in file
// order. If video packets 3, 5 and 6 have only 3 independent and only 3 and 5 with a tableMode
// other than kept, packet 6 gets lastIndependent 3 and lastTableSource 5. Both are packet indexes,
// not video ordinals.
void RecordingIndex::AddVideoEntry(uint32_t packet, uint8_t videoAttributes) {
    const uint32_t k = videoCount;
    const int32_t self = static_cast<int32_t>(packet);
    VideoEntry& video = videos[k];
    video.packetIndex = packet;
    video.lastIndependent = (videoAttributes & kVideoRelative) == 0 ? self
                            : k > 0                                 ? videos[k - 1].lastIndependent
                                                                    : -1;
    video.lastTableSource = TableModeOf(videoAttributes) != kTableModeKept ? self
                            : k > 0 ? videos[k - 1].lastTableSource
                                    : -1;
    packets[packet].videoOrdinal = k;
    lastVideoPacket = packet;
    videoCount = k + 1;
}

int32_t RecordingIndex::FindPacketAtTime(uint32_t timeMs) const {
    // Scans in file order because wrapped times need not ascend. With times 0, 40, 80 a timeMs of
    // 41 gives 2 and 81 gives -1.
    for (uint32_t i = 0; i < packetCount; ++i) {
        if (timeMs <= packets[i].timeMs) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t RecordingIndex::VideoOrdinalToPrepare(uint32_t packet) const {
    if (packet >= packetCount) {
        return -1;
    }
    const PacketEntry& entry = packets[packet];
    if ((entry.sections & kSectionVideo) != 0) {
        const VideoEntry& video = videos[entry.videoOrdinal];
        const int32_t self = static_cast<int32_t>(packet);
        // A picture can start playback alone only if it is independent and also brings its own
        // table.
        const bool needsNothing = video.lastIndependent == self && video.lastTableSource == self;
        return needsNothing ? -1 : static_cast<int32_t>(entry.videoOrdinal);
    }
    if (!isVideoRecording) {
        return -1;
    }
    // From a packet without a picture, the next video packet is the one to prepare; its ordinal is
    // returned even if it depends on no other.
    for (uint32_t i = packet + 1; i < packetCount; ++i) {
        if ((packets[i].sections & kSectionVideo) != 0) {
            return static_cast<int32_t>(packets[i].videoOrdinal);
        }
    }
    return -1;
}

}  // namespace qv
