/*
 * Cuts a time range into pieces that begin at suitable pictures. One walk over the main packets
 * counts pictures and opens a new range at the first fitting packet once enough have gone by.
 */
#include "tools/RangePlan.h"

#include <algorithm>

#include "container/PacketWalk.h"
#include "util/BufferedReader.h"
#include "util/File.h"

namespace qv::tool {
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
    // The result is never empty: this range stands alone if the file cannot be opened or no cut is
    // found.
    std::vector<PictureRange> ranges(1, PictureRange{0, startMs});
    File file;
    if (!file.Open(path)) {
        return ranges;
    }
    // With 0 a cut would not need a single picture before it.
    rangePictures = std::max<uint32_t>(rangePictures, 1);
    BufferedReader reader(file.Get());
    uint32_t pictures = 0;     // video packets since the last range began
    bool earlierTime = false;  // the packet before has a time below this one's
    uint32_t previousTime = 0;
    WalkPackets(reader, PacketArea::kMain, header.FirstPacketOffset(), header.packetCount,
                [&](const WalkedPacket& packet) {
                    // A run started at a time begins at the first packet with that time.
                    earlierTime = packet.index == 0 || previousTime < packet.timeMs;
                    previousTime = packet.timeMs;
                    if (packet.timeMs > endMs) {
                        return false;
                    }
                    // With rangePictures 100, the cut falls on the first start point after 100
                    // pictures whose time is new; one that shares its time with the packet before
                    // is passed over.
                    if (packet.timeMs > startMs && pictures >= rangePictures && earlierTime &&
                        IsStartPoint(packet.header)) {
                        ranges.push_back({packet.index, packet.timeMs});
                        pictures = 0;
                    }
                    // Counted after the cut, so the picture that opens a range is its first.
                    pictures += packet.timeMs >= startMs && packet.header.HasSection(kSectionVideo);
                    return true;
                });
    return ranges;
}

}  // namespace qv::tool
