// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/CompareSound.h"

#include <filesystem>

#include "container/MsdHeader.h"
#include "container/PictureTimeline.h"
#include "util/File.h"

namespace qv {

namespace {

// Sorts the recordings of a compare into pictures and sound by their headers, and places a sound
// recording's packets on the shared clock. The sound track is a CompareClock with a single pane,
// hence the fixed index 0. Open must have succeeded before the track is asked for positions, as
// the pane does not exist until then. At moves the track's own clock and IntoPacketMs reads it, so
// a view is valid only until the next At.
constexpr size_t kMostPanes = 4;

std::string NameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

}  // namespace

ComparedRecordings SortCompared(const std::vector<std::string>& paths) {
    ComparedRecordings sorted;
    for (const std::string& path : paths) {
        File file;
        MsdHeader header;
        if (!file.Open(path) || !ReadMsdHeader(file.Get(), header)) {
            sorted.problem = path + ": cannot be opened";
            return sorted;
        }
        if (!header.IsAudio()) {
            sorted.pictures.push_back(path);
        } else if (sorted.sound) {
            sorted.problem = "one sound recording at a time: " + NameOf(*sorted.sound) + " and " +
                             NameOf(path) + " are both sound";
            return sorted;
        } else {
            sorted.sound = path;
        }
    }
    // Counts the sound recording too: one recording with pictures and one with sound are enough.
    if (paths.size() < 2) {
        sorted.problem = "a compare takes two recordings or more";
    } else if (sorted.pictures.empty()) {
        sorted.problem = "no recording with pictures";
    } else if (sorted.pictures.size() > kMostPanes) {
        sorted.problem = "at most four recordings with pictures";
    }
    return sorted;
}

bool CompareSoundTrack::Open(const std::string& soundPath, std::string& reason) {
    File file;
    MsdHeader header;
    if (!file.Open(soundPath) || !ReadMsdHeader(file.Get(), header)) {
        reason = "cannot be opened";
        return false;
    }
    if (!header.IsAudio()) {
        reason = "is no sound recording";
        return false;
    }
    PictureTimeline timeline;
    ComparePlacement placement;
    // A timeline whose build failed is still used when it holds packets.
    if (timeline.Build(soundPath, header, kSectionAudio) || !timeline.Pictures().empty()) {
        placement.Place(timeline.Pictures(), ComparePlacement::Inside::kContinuous);
    }
    if (placement.Empty()) {
        reason = "no sound packet has a capture time";
        return false;
    }
    // The track changes only once every check has passed, so a failed Open leaves the earlier one
    // as it was. The new clock starts with offset 0, so an offset has to be set after Open.
    path = soundPath;
    clock = CompareClock();
    clock.AddPane(std::move(placement));
    return true;
}

CompareClock::View CompareSoundTrack::At(int64_t clockMs) {
    clock.SetTime(clockMs);
    return clock.ViewOf(0);
}

int64_t CompareSoundTrack::IntoPacketMs(const CompareClock::View& view) const {
    // With the clock at 12500, an offset of 2000 and the packet placed at 10400, the instant is
    // 100 ms into the packet.
    return clock.Now() - Offset() - Placement().Pictures()[view.picture].clockMs;
}

int64_t CompareSoundTrack::LeadOf(size_t packet) const {
    const std::vector<ComparePlacement::Picture>& packets = Placement().Pictures();
    if (packet + 1 >= packets.size()) {
        return 0;  // the last packet plays out at once
    }
    const int64_t gap = int64_t{packets[packet + 1].timeMs} - packets[packet].timeMs;
    // Recorded times that stand still or go back give no lead, rather than a negative one.
    return gap > 0 ? gap : 0;
}

std::optional<CompareSoundTrack::Start> CompareSoundTrack::FirstStartAfter(int64_t clockMs) const {
    const ComparePlacement& placement = Placement();
    const std::optional<size_t> from = placement.RankAtOrBefore(clockMs - Offset());
    for (size_t rank = from.value_or(0); rank < placement.ByClock().size(); ++rank) {
        const size_t packet = placement.ByClock()[rank];
        const int64_t at = placement.ClockOfRank(rank) + Offset();
        const int64_t lead = LeadOf(packet);
        // The run has to start the lead before the packet's instant. For clockMs 10000, a packet
        // at 10030 with a lead of 40 would need a start at 9990 and is passed over; the next, at
        // 10070, can start at 10030.
        if (at - lead >= clockMs) {
            return Start{packet, at, lead};
        }
    }
    return std::nullopt;
}

}  // namespace qv
