// SPDX-License-Identifier: GPL-3.0-or-later
#include "container/PictureTimeline.h"

#include <algorithm>

#include "container/CaptureTime.h"
#include "container/PacketWalk.h"
#include "util/BufferedReader.h"
#include "util/File.h"

namespace qv {

// Walks the main packet headers once, keeps an entry for each packet that has the wanted section,
// and answers lookups from that table. Build empties the table through Clear first, so one object
// can serve several recordings in turn. The two time lookups are binary searches and need the
// entries in ascending timeMs. The capture lookups scan from the front, because capture times may
// be absent or step back.
void PictureTimeline::Clear() {
    pictures.clear();
    clockRunsBackwards = false;
}

bool PictureTimeline::Build(const std::string& path, const MsdHeader& header, uint8_t section) {
    Clear();
    File file;
    uint64_t fileSize = 0;
    if (!file.Open(path) || !SizeOfOpenFile(file.Get(), fileSize)) {
        return false;
    }
    // Never more than the file can hold, whatever the header says.
    const uint64_t start = header.FirstPacketOffset();
    // Used for the reservation alone; the walk runs over packetCount, since packets without the
    // section lie among the others.
    const uint64_t announced =
        section == kSectionVideo ? header.videoPacketCount : header.packetCount;
    pictures.reserve(
        static_cast<size_t>(std::min<uint64_t>(announced, header.MostMainPackets(fileSize))));

    // The last possible capture time, not just the previous packet's: 100, none, 90 still sets
    // clockRunsBackwards.
    std::optional<int64_t> previous;
    BufferedReader reader(file.Get());
    const WalkEnd end = WalkPackets(
        reader, PacketArea::kMain, start, header.packetCount, [&](const WalkedPacket& packet) {
            if (!packet.header.HasSection(section)) {
                return true;
            }
            const std::optional<int64_t> seconds = CaptureSeconds(CaptureOf(packet.header));
            if (seconds && previous && *seconds < *previous) {
                clockRunsBackwards = true;
            }
            if (seconds) {
                previous = seconds;
            }
            pictures.push_back({packet.index, packet.timeMs, seconds});
            return true;
        });
    // A walk that stops at the 2 GiB limit also ends with kOk and counts as a success.
    return end.problem == PacketStatus::kOk;
}

std::optional<size_t> PictureTimeline::LastAtOrBefore(uint32_t timeMs) const {
    // Finds the first later picture and steps back one, so equal times give the last of them: with
    // 0, 40, 40, 80 a timeMs of 40 gives index 2.
    const auto after =
        std::upper_bound(pictures.begin(), pictures.end(), timeMs,
                         [](uint32_t t, const Picture& picture) { return t < picture.timeMs; });
    if (after == pictures.begin()) {
        return std::nullopt;
    }
    return static_cast<size_t>(after - pictures.begin()) - 1;
}

std::optional<size_t> PictureTimeline::FirstAtOrAfter(uint32_t timeMs) const {
    // Equal times give the first of them here: with 0, 40, 40, 80 a timeMs of 40 gives index 1,
    // and 81 gives nullopt.
    const auto found =
        std::lower_bound(pictures.begin(), pictures.end(), timeMs,
                         [](const Picture& picture, uint32_t t) { return picture.timeMs < t; });
    if (found == pictures.end()) {
        return std::nullopt;
    }
    return static_cast<size_t>(found - pictures.begin());
}

std::optional<size_t> PictureTimeline::FirstCapturedAt(int64_t seconds) const {
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (pictures[i].captureSeconds && *pictures[i].captureSeconds >= seconds) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<int64_t> PictureTimeline::FirstCaptureSeconds() const {
    for (const Picture& picture : pictures) {
        if (picture.captureSeconds) {
            return picture.captureSeconds;
        }
    }
    return std::nullopt;
}

}  // namespace qv
