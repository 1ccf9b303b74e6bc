// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/RangePlan.h"

#include <algorithm>

#include "container/PacketWalk.h"
#include "util/BufferedReader.h"
#include "util/File.h"

namespace qv {
namespace {

bool IsStartPoint(const PacketHeader& packet) {
    return packet.HasSection(kSectionVideo) &&
           (packet.videoAttributes & (kVideoInter | kVideoRelative)) == 0 &&
           TableModeOf(packet.videoAttributes) == kTableModeKeep;
}

}  // namespace

std::vector<PictureRange> PlanPictureRanges(const std::string& path, const MsdHeader& header,
                                            uint32_t startMs, uint32_t endMs,
                                            uint32_t rangePictures) {
    std::vector<PictureRange> ranges(1, PictureRange{0, startMs});
    File file;
    if (!file.Open(path)) {
        return ranges;
    }
    rangePictures = std::max<uint32_t>(rangePictures, 1);
    BufferedReader reader(file.Get());
    uint32_t pictures = 0;     // video packets since the last range began
    uint64_t presented = 0;    // video packets since the run began
    bool begun = false;        // a run from startMs presents this packet
    bool earlierTime = false;  // the packet before has a time below this one's
    uint32_t previousTime = 0;
    WalkPackets(reader, PacketArea::kMain, header.FirstPacketOffset(), header.packetCount,
                [&](const WalkedPacket& packet) {
                    // A run started at a time begins at the first packet with that time.
                    earlierTime = packet.index == 0 || previousTime < packet.timeMs;
                    previousTime = packet.timeMs;
                    begun = begun || packet.timeMs >= startMs;
                    if (packet.timeMs > endMs) {
                        return false;
                    }
                    if (packet.timeMs > startMs && pictures >= rangePictures && earlierTime &&
                        IsStartPoint(packet.header)) {
                        ranges.push_back({packet.index, packet.timeMs, presented});
                        pictures = 0;
                    }
                    const bool video = begun && packet.header.HasSection(kSectionVideo);
                    pictures += video;
                    presented += video;
                    return true;
                });
    return ranges;
}

}  // namespace qv
