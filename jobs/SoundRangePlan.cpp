// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/SoundRangePlan.h"

#include <algorithm>
#include <optional>

#include "audio/AudioSlotPair.h"
#include "container/PacketWalk.h"
#include "util/BufferedReader.h"
#include "util/File.h"

namespace qv {

std::vector<AudioStretch> PlanSoundRanges(const std::string& path, const MsdHeader& header,
                                          uint32_t leastSections) {
    std::vector<AudioStretch> ranges(1);
    File file;
    if (!file.Open(path)) {
        return ranges;
    }
    leastSections = std::max<uint32_t>(leastSections, 1);
    BufferedReader reader(file.Get());
    // The rate of the two slots as the decode leaves them: the one filled last, and the
    // one filled before it, which a section that fills nothing takes again.
    int32_t lastFilled = 0;
    int32_t filledBefore = 0;
    int32_t rateSelect = 0;
    uint32_t sections = 0;  // audio sections since the last range began
    std::optional<AudioStretch> candidate;
    const WalkEnd end = WalkPackets(
        reader, PacketArea::kMain, header.FirstPacketOffset(), header.packetCount,
        [&](const WalkedPacket& packet) {
            if (!packet.header.HasSection(kSectionAudio)) {
                return true;
            }
            const bool fills = FillsAudioSlot(packet.header.audioLength);
            if (candidate && fills) {
                ranges.push_back(*candidate);
                sections = 1;
            }
            candidate.reset();
            int32_t rate = filledBefore;
            if (fills) {
                filledBefore = lastFilled;
                lastFilled = (packet.header.audioAttributes & kAudioRate22050) != 0;
                rate = lastFilled;
            }
            if (rate != rateSelect && fills && sections >= leastSections) {
                candidate = AudioStretch{packet.index, packet.offset, packet.timeMs, rate};
            }
            rateSelect = rate;
            ++sections;
            return true;
        });
    // The last section of the recording: none after it takes a slot from before.
    if (candidate && end.walked == header.packetCount) {
        ranges.push_back(*candidate);
    }
    for (size_t i = 0; i + 1 < ranges.size(); ++i) {
        ranges[i].endPacket = ranges[i + 1].firstPacket;
    }
    return ranges;
}

}  // namespace qv
