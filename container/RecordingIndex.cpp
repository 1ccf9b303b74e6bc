#include "container/RecordingIndex.h"

#include <algorithm>
#include <new>

#include "container/PacketHeader.h"
#include "container/PacketWalk.h"
#include "util/BufferedReader.h"
#include "util/File.h"

namespace qv {

namespace {

// Every packet is at least a header long, so a file holds at most this many packets
// after `start`: a larger count in the header cannot be walked and sizes no table.
uint64_t PacketsTheFileCanHold(uint64_t fileSize, uint64_t start) {
    return fileSize > start ? (fileSize - start) / PacketHeader::kSize : 0;
}

bool WalkSetupPackets(BufferedReader& reader, const MsdHeader& header) {
    if (!header.HasSetupPackets()) {
        return true;
    }
    uint64_t offset = MsdHeader::kSize;
    PacketHeader packet;
    for (uint32_t i = 0; i < header.setupCount; ++i) {
        if (ReadWalkedPacket(reader, offset, packet) != PacketStatus::kOk) {
            return false;
        }
        offset = NextPacketOffset(offset, packet);
    }
    return true;
}

}  // namespace

void RecordingIndex::Release() {
    packets.reset();
    videos.reset();
    packetCount = 0;
    videoCount = 0;
    lastVideoPacket = 0;
}

bool RecordingIndex::Build(const std::string& path, MsdHeader& header) {
    Release();
    isVideoRecording = (header.contentFlags & kContentVideo) != 0;
    File file;
    uint64_t fileSize = 0;
    if (!file.Open(path) || !SizeOfOpenFile(file.Get(), fileSize)) {
        return false;
    }
    const uint64_t start = header.FirstPacketOffset();
    // A count larger than the file can hold fails the walk when it reaches the end of
    // the file (or ends early at the 2 GiB limit), so it never sizes a table.
    const uint64_t capacity = PacketsTheFileCanHold(fileSize, start);
    const uint32_t packetSlots =
        static_cast<uint32_t>(std::min<uint64_t>(header.packetCount, capacity));
    const uint32_t videoSlots = std::min(header.videoPacketCount, packetSlots);
    packets.reset(new (std::nothrow) PacketEntry[packetSlots]());
    videos.reset(new (std::nothrow) VideoEntry[videoSlots]());
    if ((packetSlots > 0 && !packets) || (videoSlots > 0 && !videos)) {
        Release();
        return false;
    }

    BufferedReader reader(file.Get());
    if (!WalkSetupPackets(reader, header)) {
        Release();
        return false;
    }

    uint64_t offset = start;
    uint32_t k = 0;
    PacketHeader packet;
    for (uint32_t j = 0; j < header.packetCount; ++j) {
        if (j == packetSlots || offset > kLastPacketOffset ||
            ReadWalkedPacket(reader, offset, packet) != PacketStatus::kOk) {
            Release();
            return false;
        }
        PacketEntry& entry = packets[j];
        entry.fileOffset = static_cast<uint32_t>(offset);
        entry.sections = packet.sections;
        if (j > 0) {
            entry.timeMs = packets[j - 1].timeMs + packet.deltaMs;
            entry.deltaMs = packet.deltaMs;
        }
        if (packet.HasSection(kSectionVideo)) {
            if (k == header.videoPacketCount) {
                Release();
                return false;
            }
            const int32_t self = static_cast<int32_t>(j);
            VideoEntry& video = videos[k];
            video.packetIndex = j;
            video.lastIndependent = (packet.videoAttributes & kVideoRelative) == 0 ? self
                                    : k > 0 ? videos[k - 1].lastIndependent
                                            : -1;
            video.lastTableSource = TableModeOf(packet.videoAttributes) != kTableModeKept ? self
                                    : k > 0 ? videos[k - 1].lastTableSource
                                            : -1;
            entry.videoOrdinal = k;
            lastVideoPacket = j;
            ++k;
        }
        packetCount = j + 1;
        videoCount = k;
        offset = NextPacketOffset(offset, packet);
        if (offset > kLastPacketOffset) {
            header.packetCount = packetCount;
            header.videoPacketCount = videoCount;
            break;
        }
    }
    return true;
}

int32_t RecordingIndex::FindPacketAtTime(uint32_t timeMs) const {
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
        const bool needsNothing = video.lastIndependent == self && video.lastTableSource == self;
        return needsNothing ? -1 : static_cast<int32_t>(entry.videoOrdinal);
    }
    if (!isVideoRecording) {
        return -1;
    }
    for (uint32_t i = packet + 1; i < packetCount; ++i) {
        if ((packets[i].sections & kSectionVideo) != 0) {
            return static_cast<int32_t>(packets[i].videoOrdinal);
        }
    }
    return -1;
}

}  // namespace qv
