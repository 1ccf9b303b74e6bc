// SPDX-License-Identifier: GPL-3.0-or-later
#include "container/HdpFile.h"
#include "engine/Player.h"
#include "engine/PlayerHost.h"
#include "platform/EngineEvents.h"

namespace qv {

// Moves the shown picture by a number of video packets or to a time, one command at a time. Each
// command checks that it may run and opens the files, finds the target video packet, prepares its
// chain, shows it and closes the files again. Scanned recordings count in video ordinals through
// the index, while recordings with companions walk hdp records and read each packet's header. The
// last presented packet or last played record is moved only after the picture was shown, and the
// next step counts from it. OpenFiles comes last in the checks, so a refused step opens nothing.
bool Player::StepPreconditions(int32_t count) {
    return count >= 1 && state == 0 && isVideo && indexMode != kNothingLoaded &&
           (currentSections & kSectionVideo) && OpenFiles(hasCompanions);
}

// Returns the 0 that stands for failure, so that one return statement both closes the files and
// reports it.
int Player::FailCommand() {
    CloseFiles();
    return 0;
}

bool Player::StepForward(int32_t count) {
    if (!StepPreconditions(count)) {
        return 0;
    }
    return indexMode == kScanned ? StepScanned(count) : StepCompanionForward(count);
}

bool Player::StepBack(int32_t count) {
    if (!StepPreconditions(count)) {
        return 0;
    }
    // A step back is the same ordinal arithmetic with a negative distance.
    return indexMode == kScanned ? StepScanned(-static_cast<int64_t>(count))
                                 : StepCompanionBack(count);
}

int Player::StepScanned(int64_t ordinalDelta) {
    const std::span<const PacketEntry> packets = index.Packets();
    const std::span<const VideoEntry> videos = index.Videos();
    if (lastPresentedPacket >= packets.size() || videos.empty()) {
        return FailCommand();
    }
    const PacketEntry& shown = packets[lastPresentedPacket];
    const int64_t from = (shown.sections & kSectionVideo) ? shown.videoOrdinal : 0;
    // Ordinals count only packets with video, so no walk is needed: from ordinal 7, three steps
    // back is ordinal 4. A target outside the list fails rather than stopping at the first or last
    // picture.
    const int64_t target = from + ordinalDelta;
    if (target < 0 || target >= static_cast<int64_t>(videos.size())) {
        return FailCommand();
    }
    if (!PrepareChain(static_cast<int32_t>(target))) {
        return FailCommand();
    }
    const uint32_t i = videos[static_cast<size_t>(target)].packetIndex;
    positionMs = packets[i].timeMs;
    if (!ShowPacketAt(packets[i].fileOffset, static_cast<uint32_t>(i))) {
        return FailCommand();
    }
    lastPresentedPacket = i;
    CloseFiles();
    return 1;
}

// record is a byte position in the hdp file, as in all the companion walks here, and is divided by
// the record size to get the record number. A negative position fails before any read.
bool Player::ReadRecordPacket(int64_t record, uint32_t& packetOffset, PacketHeader& packet) {
    HdpRecord entry;
    if (record < 0 ||
        !ReadHdpRecord(hdpFile.Get(), static_cast<uint64_t>(record) / HdpRecord::kSize, entry)) {
        return false;
    }
    packetOffset = entry.packetOffset;
    return ReadPacketHeader(msdFile.Get(), entry.packetOffset, packet);
}

int Player::ShowCompanionTarget(int64_t record, uint32_t packetOffset) {
    // The chain goes first, since the target can only be decoded once the pictures it depends on
    // are.
    if (!PrepareChainForTarget(packetOffset, record, ChainUse::kDecode)) {
        return FailCommand();
    }
    HdpRecord entry;
    if (!ReadHdpRecord(hdpFile.Get(), static_cast<uint64_t>(record) / HdpRecord::kSize, entry)) {
        return FailCommand();
    }
    positionMs = entry.timeMs;
    // The hdp file counts setup records too, but packet indexes start after them: record 12 with 3
    // setup packets is packet 9.
    const uint32_t packetIndex =
        static_cast<uint32_t>(record / HdpRecord::kSize - static_cast<int32_t>(header.setupCount));
    if (!ShowPacketAt(packetOffset, packetIndex)) {
        return FailCommand();
    }
    lastPlayedRecord = record;
    CloseFiles();
    return 1;
}

int Player::StepCompanionForward(int32_t count) {
    int32_t n = 0;
    // The cast makes a negative position huge, so it ends the loop instead of being read.
    for (int64_t r = lastPlayedRecord + HdpRecord::kSize; static_cast<uint64_t>(r) < hdpSize;
         r += HdpRecord::kSize) {
        uint32_t o = 0;
        PacketHeader packet;
        if (!ReadRecordPacket(r, o, packet)) {
            return FailCommand();
        }
        // n grows only for packets with video, as the second test is not reached for others. If
        // the records ahead are video, no video, video, a count of 2 ends at the third.
        if (packet.HasSection(kSectionVideo) && ++n == count) {
            return ShowCompanionTarget(r, o);
        }
    }
    return FailCommand();
}

int Player::StepCompanionBack(int32_t count) {
    uint32_t o = 0;
    PacketHeader packet;
    if (!ReadRecordPacket(lastPlayedRecord, o, packet)) {
        return FailCommand();
    }
    // When the last presented packet had no picture, the one on the screen is the video
    // packet before it, which the walk passes before it counts.
    int32_t n = packet.HasSection(kSectionVideo) ? 0 : -1;
    // Setup records stand at the front of the hdp file and are never a target, so the walk back
    // stops at the first main record.
    const int64_t firstMain =
        static_cast<int64_t>(HdpRecord::kSize) * static_cast<int32_t>(header.setupCount);
    for (int64_t r = lastPlayedRecord - HdpRecord::kSize; r >= firstMain && r >= 0;
         r -= HdpRecord::kSize) {
        if (!ReadRecordPacket(r, o, packet)) {
            return FailCommand();
        }
        // Starting from -1 with a count of 1, the first video packet met brings n to 0 and the
        // second is the target.
        if (packet.HasSection(kSectionVideo) && ++n == count) {
            return ShowCompanionTarget(r, o);
        }
    }
    return FailCommand();
}

bool Player::SeekToTime(uint32_t t) {
    if (state == 1) {
        return 0;
    }
    if (!isVideo) {
        dialog->Notify(EngineEvent::kNoPicture);
        return 0;
    }
    if (indexMode == kNothingLoaded || !OpenFiles(hasCompanions)) {
        return 0;
    }
    // The files are open by now, so this refusal must close them. A time equal to the duration is
    // still accepted.
    if (t > header.durationMs) {
        return FailCommand();
    }
    return indexMode == kScanned ? SeekScanned(t) : SeekCompanion(t);
}

int Player::SeekScanned(uint32_t t) {
    const std::span<const PacketEntry> packets = index.Packets();
    const int32_t found = index.FindPacketAtTime(t);
    if (found < 0) {
        return FailCommand();
    }
    size_t i = static_cast<size_t>(found);
    // The time may fall on a packet without video; the next one with video is shown, and the
    // position becomes that packet's time rather than t.
    while (i < packets.size() && !(packets[i].sections & kSectionVideo)) {
        ++i;
    }
    // The bounds test has to come first, because the chain lookup reads packets[i].
    if (i == packets.size() || !PrepareChain(static_cast<int32_t>(packets[i].videoOrdinal))) {
        return FailCommand();
    }
    positionMs = packets[i].timeMs;
    if (!ShowPacketAt(packets[i].fileOffset, static_cast<uint32_t>(i))) {
        return FailCommand();
    }
    lastPresentedPacket = static_cast<uint32_t>(i);
    CloseFiles();
    return 1;
}

int Player::SeekCompanion(uint32_t t) {
    HdpStart start;
    if (!FindHdpRecordAtTime(hdpFile.Get(), header, t, start)) {
        return FailCommand();
    }
    // start.record is a record number, turned here into the byte position that the reading and
    // showing methods expect.
    for (int64_t r = static_cast<int64_t>(start.record) * HdpRecord::kSize;
         static_cast<uint64_t>(r) < hdpSize; r += HdpRecord::kSize) {
        uint32_t o = 0;
        PacketHeader packet;
        if (!ReadRecordPacket(r, o, packet)) {
            return FailCommand();
        }
        if (packet.HasSection(kSectionVideo)) {
            return ShowCompanionTarget(r, o);
        }
    }
    return FailCommand();
}

}  // namespace qv
