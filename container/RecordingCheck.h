// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "container/MsdHeader.h"
#include "container/PacketWalk.h"

namespace qv {

// One thing wrong with a recording's header or packets, in the words msdtool verify
// prints; the player's failed open says the same.
struct RecordingProblem {
    uint64_t offset = 0;
    std::string text;
    // The player cannot open a recording (without companions) that has it.
    bool failsOpen = false;
};

using ProblemSink = std::function<void(const RecordingProblem&)>;

// "aux+audio+video" for the section bits, "none" without any.
std::string SectionsText(uint8_t sections);

// The header cannot be read: too short, or not a recording at all.
RecordingProblem HeaderReadProblem(uint64_t fileSize);
void CheckHeaderFields(const MsdHeader& header, const ProblemSink& sink);
// One walked packet against the header and the file.
void CheckPacketFields(const WalkedPacket& packet, const MsdHeader& header, uint64_t fileSize,
                       const ProblemSink& sink);
// How the walk of the setup packets ended.
void CheckSetupWalkEnd(const WalkEnd& end, const MsdHeader& header, const ProblemSink& sink);

// What the walk of the main packets found.
struct MainWalkSummary {
    WalkEnd end;
    uint32_t videos = 0;
    uint64_t lastOffset = 0;
};
void CheckMainWalkEnd(const MainWalkSummary& walk, const MsdHeader& header, uint64_t fileSize,
                      const ProblemSink& sink);

// Walks the setup and main packets with the checks above, every packet handed to
// visit(const WalkedPacket&) after its own checks.
template <class Visit>
void CheckPackets(BufferedReader& reader, const MsdHeader& header, uint64_t fileSize,
                  const ProblemSink& sink, Visit&& visit) {
    const auto check = [&](const WalkedPacket& packet) {
        CheckPacketFields(packet, header, fileSize, sink);
        visit(packet);
        return true;
    };
    CheckSetupWalkEnd(
        WalkPackets(reader, PacketArea::kSetup, MsdHeader::kSize, SetupPacketCount(header), check),
        header, sink);
    MainWalkSummary walk;
    walk.end = WalkPackets(reader, PacketArea::kMain, header.FirstPacketOffset(),
                           header.packetCount, [&](const WalkedPacket& packet) {
                               walk.videos += packet.header.HasSection(kSectionVideo) ? 1 : 0;
                               walk.lastOffset = packet.offset;
                               return check(packet);
                           });
    CheckMainWalkEnd(walk, header, fileSize, sink);
}

// Why the player cannot open the recording at path, by kind, with the detail (the system's
// reason, or the first problem msdtool verify reports that fails the open) in detail.
enum class OpenFailure {
    kMissing,
    kFolder,
    kNoPermission,
    kUnreadable,
    kNotARecording,
    kDamaged,
    kNotPlayable,  // no problem found, yet the player refused it
};
OpenFailure OpenFailureOf(const std::string& path, std::string& detail);

// The same in plain words: "not a recording: …" or "damaged: …" with the first such
// problem, or a general reason when none is found.
std::string OpenFailureReason(const std::string& path);

}  // namespace qv
