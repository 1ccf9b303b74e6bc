// SPDX-License-Identifier: GPL-3.0-or-later
#include "container/RecordingCheck.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "container/Resolution.h"
#include "util/BufferedReader.h"
#include "util/File.h"

namespace qv {

// Compares a recording's header fields, packets and walk ends with each other and with the file
// size, and sends each finding to a sink with its offset, its text and whether it fails the open.
// OpenFailureOf works inwards from the path to the open, the header, its fields and then the
// packets, and keeps the first finding that fails the open. OpenFailureReason turns that kind and
// detail into one phrase. The section names made here go into the packet findings.
std::string SectionsText(uint8_t sections) {
    std::string text;
    const std::pair<uint8_t, const char*> names[] = {
        {kSectionAux, "aux"}, {kSectionAudio, "audio"}, {kSectionVideo, "video"}};
    for (const auto& [bit, name] : names) {
        if ((sections & bit) != 0) {
            text += text.empty() ? name : std::string("+") + name;
        }
    }
    return text.empty() ? "none" : text;
}

// Tells the two causes apart by the file size alone, so it belongs after a failed ReadMsdHeader,
// never before.
RecordingProblem HeaderReadProblem(uint64_t fileSize) {
    return {msd_header_field::kMagic,
            fileSize < MsdHeader::kSize
                ? "truncated header: fewer than " + std::to_string(MsdHeader::kSize) + " bytes"
                : std::string("bad magic: not a recording (no \"MSD\")"),
            true};
}

void CheckHeaderFields(const MsdHeader& header, const ProblemSink& sink) {
    if ((header.contentFlags & (kContentAudio | kContentVideo)) == 0) {
        sink({msd_header_field::kContentFlags,
              "contentFlags mark neither an audio nor a video recording", false});
    }
    // The only header field finding that fails the open; recordings without video are not tested
    // for it.
    if (header.IsVideo() && !IsValidResolutionCode(header.resolutionCode)) {
        sink({msd_header_field::kResolutionCode,
              "bad resolution code " + std::to_string(header.resolutionCode), true});
    }
    // The setup walk starts right after the header whatever setupOffset says, so a different value
    // is reported without failing the open.
    if (header.HasSetupPackets() && header.setupOffset != MsdHeader::kSize) {
        sink({msd_header_field::kSetupOffset,
              "setupOffset " + std::to_string(header.setupOffset) +
                  " is not the first setup packet at " + std::to_string(MsdHeader::kSize),
              false});
    }
}

void CheckPacketFields(const WalkedPacket& packet, const MsdHeader& header, uint64_t fileSize,
                       const ProblemSink& sink) {
    const PacketHeader& h = packet.header;
    const std::string name =
        (packet.setup ? "setup packet " : "packet ") + std::to_string(packet.index) + ": ";
    // 64 bits wide, so three 32-bit lengths and the header cannot wrap. With audio 500 and video
    // 1000 it reaches 1544, which a packetSize of 1500 cannot hold.
    uint64_t used = PacketHeader::kSize;
    const std::pair<uint8_t, uint32_t> sections[] = {
        {kSectionAux, h.auxLength}, {kSectionAudio, h.audioLength}, {kSectionVideo, h.videoLength}};
    for (const auto& [bit, length] : sections) {
        if (!h.HasSection(bit)) {
            continue;
        }
        if (length < PacketHeader::kSectionPrefix) {
            sink({packet.offset,
                  name + SectionsText(bit) + " section length " + std::to_string(length) +
                      " is shorter than its " + std::to_string(PacketHeader::kSectionPrefix) +
                      "-byte prefix",
                  false});
        }
        used += length;
    }
    if (used > h.packetSize) {
        sink({packet.offset,
              name + "sections need " + std::to_string(used) + " bytes but packetSize is " +
                  std::to_string(h.packetSize),
              false});
    }
    // The walk needs just the header bytes to visit a packet, so a packet with its body cut off
    // still arrives here. One at offset 1000 with packetSize 600 ends at 1600, too far for a
    // 1500-byte file.
    if (packet.offset + h.packetSize > fileSize) {
        sink({packet.offset,
              name + "truncated packet: it ends at " +
                  std::to_string(packet.offset + h.packetSize) + " but the file has " +
                  std::to_string(fileSize) + " bytes",
              true});
    }
    if (h.HasSection(kSectionVideo) && header.IsVideo() &&
        h.frameResolution != header.resolutionCode) {
        sink({packet.offset,
              name + "frameResolution " + std::to_string(h.frameResolution) +
                  " disagrees with the header's resolution code " +
                  std::to_string(header.resolutionCode),
              false});
    }
}

// end.walked counts the packets that passed, so it is also the index of the one that broke the
// walk. The end offset is compared with the first main packet only after a complete walk, because
// otherwise it marks the broken packet.
void CheckSetupWalkEnd(const WalkEnd& end, const MsdHeader& header, const ProblemSink& sink) {
    if (end.problem != PacketStatus::kOk) {
        sink({end.offset,
              "setup packet " + std::to_string(end.walked) + ": " +
                  DescribePacketStatus(end.problem),
              true});
    } else if (end.offset != header.FirstPacketOffset()) {
        sink({end.offset,
              "the setup packets end here but setupBytes puts the first main packet at " +
                  std::to_string(header.FirstPacketOffset()),
              false});
    }
}

// Expects a walk that its visitor did not stop, as CheckPackets makes it; the rest of a stopped
// one would be reported as bytes after the last packet.
void CheckMainWalkEnd(const MainWalkSummary& walk, const MsdHeader& header, uint64_t fileSize,
                      const ProblemSink& sink) {
    const WalkEnd& end = walk.end;
    const std::string counted = std::to_string(end.walked);
    const std::string announced = std::to_string(header.packetCount);
    if (end.problem != PacketStatus::kOk) {
        std::string text = "packet " + counted + ": " + DescribePacketStatus(end.problem);
        // At or past the end of the file there are simply fewer packets than announced. A header
        // cut in half starts before the end, so it gets no such addition.
        if (end.offset >= fileSize) {
            text +=
                " (the file ends after " + counted + " of packetCount " + announced + " packets)";
        }
        sink({end.offset, text, true});
        // After a broken walk the video count covers only part of the recording, so comparing it
        // would add a false finding.
        return;
    }
    // Reaching the limit on the last announced packet loses nothing and is not reported here. The
    // flag is set only after a visited packet, so walked is at least 1 and the subtraction cannot
    // wrap.
    if (end.stoppedAtLimit && end.walked < header.packetCount) {
        sink({walk.lastOffset,
              "packet " + std::to_string(end.walked - 1) +
                  " ends past 2 GiB: the scan stops there, below packetCount " + announced,
              false});
    } else if (end.offset < fileSize) {
        sink({end.offset,
              std::to_string(fileSize - end.offset) + " bytes follow the last of packetCount " +
                  announced + " packets",
              false});
    }
    // Too many video packets fail the open because RecordingIndex::Build gives up at the first one
    // beyond the count; too few only leave table slots unused. With 10 announced, 11 fails and 9
    // is merely reported.
    if (walk.videos != header.videoPacketCount) {
        sink({msd_header_field::kVideoPacketCount,
              "videoPacketCount " + std::to_string(header.videoPacketCount) + " but " +
                  std::to_string(walk.videos) + " main packets carry a video section",
              walk.videos > header.videoPacketCount});
    }
}

// Returns at the first cause that holds. The detail stays empty for a folder and for kNotPlayable.
OpenFailure OpenFailureOf(const std::string& path, std::string& detail) {
    detail.clear();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        detail = std::system_category().message(errno);
        return errno == ENOENT || errno == ENOTDIR ? OpenFailure::kMissing
               : errno == EACCES                   ? OpenFailure::kNoPermission
                                                   : OpenFailure::kUnreadable;
    }
    // Tested before the open, since opening a folder for reading can succeed and would then look
    // like a different failure.
    if (S_ISDIR(info.st_mode)) {
        return OpenFailure::kFolder;
    }
    File file;
    uint64_t fileSize = 0;
    if (!file.Open(path)) {
        const int error = errno;
        detail = std::system_category().message(error);
        return error == EACCES || error == EPERM ? OpenFailure::kNoPermission
                                                 : OpenFailure::kUnreadable;
    }
    if (!SizeOfOpenFile(file.Get(), fileSize)) {
        detail = std::system_category().message(errno);
        return OpenFailure::kUnreadable;
    }
    MsdHeader header;
    if (!ReadMsdHeader(file.Get(), header)) {
        detail = HeaderReadProblem(fileSize).text;
        return OpenFailure::kNotARecording;
    }
    bool found = false;
    // Keeps the first failing problem and ignores later ones; a sink cannot stop the checks, so
    // the walk still runs to its end.
    const ProblemSink firstThatFails = [&](const RecordingProblem& problem) {
        if (problem.failsOpen && !found) {
            found = true;
            detail = problem.text;
        }
    };
    CheckHeaderFields(header, firstThatFails);
    // The packets are walked only when the header fields gave no reason, so a header problem takes
    // precedence.
    if (!found) {
        BufferedReader reader(file.Get());
        CheckPackets(reader, header, fileSize, firstThatFails, [](const WalkedPacket&) {});
    }
    return found ? OpenFailure::kDamaged : OpenFailure::kNotPlayable;
}

std::string OpenFailureReason(const std::string& path) {
    std::string detail;
    switch (OpenFailureOf(path, detail)) {
        case OpenFailure::kMissing:
        case OpenFailure::kFolder:
        case OpenFailure::kNoPermission:
        case OpenFailure::kUnreadable:
            // These four kinds share one phrase, and the system's detail is dropped.
            return "cannot be opened for reading";
        case OpenFailure::kNotARecording:
            // The bad magic text from HeaderReadProblem already says "not a recording", while the
            // truncated header text needs the prefix. Rewording that text changes which branch is
            // taken here.
            return detail.find("not a recording") != std::string::npos
                       ? detail
                       : "not a recording: " + detail;
        case OpenFailure::kDamaged:
            return "damaged: " + detail;
        case OpenFailure::kNotPlayable:
            break;
    }
    return "cannot be opened for playback";
}

}  // namespace qv
