// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "container/PacketWalk.h"
#include "container/RecordingIndex.h"
#include "container/Resolution.h"
#include "jobs/Json.h"
#include "tools/Command.h"
#include "tools/Recording.h"
#include "util/BufferedReader.h"
#include "util/TextEscape.h"
#include "util/TimeText.h"

namespace qv::tool {
namespace {

// Where a walk of the packets stopped short, and why; an empty reason when it did not.
struct WalkStop {
    uint64_t offset = 0;
    std::string reason;
};

struct Facts {
    std::string path;
    // The counts that are printed and that bound the packet walk. Building the index may lower
    // packetCount here, never in fileHeader.
    MsdHeader header;
    // The header as read, before a scan lowered its counts.
    MsdHeader fileHeader;
    Companions companions;
    // RunInfo replaces this before printing. Mode 1 is the one for which it also builds an index.
    int32_t indexMode = 1;
};

void PrintText(const Facts& facts) {
    const MsdHeader& h = facts.header;
    std::printf("recording: %s\n", EscapedForText(facts.path).c_str());
    std::printf("kind: %s\n", KindOf(h));
    std::printf("revision: %s\n", RevisionText(h.revision).c_str());
    std::printf("resolution: %s (code %d)\n", ResolutionText(h.resolutionCode).c_str(),
                h.resolutionCode);
    std::printf("duration: %s (%u ms)\n", FormatTime(h.durationMs, kClockPattern).c_str(),
                h.durationMs);
    std::printf("packets: %u", h.packetCount);
    if (h.packetCount != facts.fileHeader.packetCount) {
        std::printf(" (the header says %u; the scan stops at 2 GiB)", facts.fileHeader.packetCount);
    }
    std::printf("\nsetup packets: %u (%u bytes)\n", h.setupCount, h.setupBytes);
    std::printf("video packets: %u\n", h.videoPacketCount);
    std::printf("companions: hdp %s, ktp %s\n", facts.companions.hdp ? "yes" : "no",
                facts.companions.ktp ? "yes" : "no");
    std::printf("index mode: %d (%s)\n", facts.indexMode, DescribeIndexMode(facts.indexMode));
}

Json HeaderJson(const Facts& facts) {
    const MsdHeader& h = facts.header;
    Json json;
    AddPath(json, facts.path);
    json["kind"] = KindOf(h);
    // A number where the header holds a digit (it holds '1' or '2'); the byte itself beside it.
    const auto revision = static_cast<unsigned char>(h.revision);
    json["revision"] = revision >= '0' && revision <= '9' ? Json(revision - '0') : Json(nullptr);
    json["revisionByte"] = revision;
    json["resolutionCode"] = h.resolutionCode;
    json["resolution"] = ResolutionText(h.resolutionCode);
    json["durationMs"] = h.durationMs;
    json["duration"] = FormatTime(h.durationMs, kClockPattern);
    json["packetCount"] = h.packetCount;
    json["headerPacketCount"] = facts.fileHeader.packetCount;
    json["setupCount"] = h.setupCount;
    json["setupBytes"] = h.setupBytes;
    json["videoPacketCount"] = h.videoPacketCount;
    json["companions"] = {{"hdp", facts.companions.hdp}, {"ktp", facts.companions.ktp}};
    json["indexMode"] = facts.indexMode;
    json["indexModeName"] = DescribeIndexMode(facts.indexMode);
    return json;
}

// The lengths and attributes of a section appear only if its bit is set in sections. A packet with
// sound alone thus gets an audio part and neither an aux nor a video part.
std::string PacketLine(const WalkedPacket& p) {
    const PacketHeader& h = p.header;
    std::string line = p.setup ? "setup " : "packet ";
    line += std::to_string(p.index) + ": offset " + std::to_string(p.offset);
    // A setup packet's line leaves the time out, whereas PacketJson writes timeMs for both kinds.
    if (!p.setup) {
        line += ", time " + std::to_string(p.timeMs) + " ms";
    }
    line += ", delta " + std::to_string(h.deltaMs) + " ms, size " + std::to_string(h.packetSize) +
            ", sections " + SectionsText(h.sections);
    if (h.HasSection(kSectionAux)) {
        line += ", aux " + std::to_string(h.auxLength);
    }
    if (h.HasSection(kSectionAudio)) {
        line += ", audio " + std::to_string(h.audioLength) + " (" +
                AudioAttributesText(h.audioAttributes) + ")";
    }
    if (h.HasSection(kSectionVideo)) {
        line += ", video " + std::to_string(h.videoLength) + " (" +
                VideoAttributesText(h.videoAttributes) + ", frame " +
                std::to_string(h.frameResolution) + ")";
    }
    return line + ", captured " + CaptureText(h);
}

// One packet on its own, so that a long list can be written out a packet at a time.
Json PacketJson(const WalkedPacket& p) {
    const PacketHeader& h = p.header;
    Json json;
    json["area"] = p.setup ? "setup" : "main";
    json["packet"] = p.index;
    json["offset"] = p.offset;
    json["recordedMs"] = p.timeMs;
    json["deltaMs"] = h.deltaMs;
    json["packetSize"] = h.packetSize;
    json["sections"] = h.sections;
    json["sectionNames"] = SectionsText(h.sections);
    if (h.HasSection(kSectionAux)) {
        json["auxLength"] = h.auxLength;
    }
    if (h.HasSection(kSectionAudio)) {
        json["audioLength"] = h.audioLength;
        json["audioAttributes"] = h.audioAttributes;
        json["audio"] = AudioAttributesText(h.audioAttributes);
    }
    if (h.HasSection(kSectionVideo)) {
        json["videoLength"] = h.videoLength;
        json["videoAttributes"] = h.videoAttributes;
        json["video"] = VideoAttributesText(h.videoAttributes);
        json["frameResolution"] = h.frameResolution;
    }
    std::string capture = CaptureText(h);  // the fields as written, possible or not
    json["captureTime"] = capture.replace(capture.find(' '), 1, "T");
    return json;
}

// The JSON document, written as the packets are walked: the header's members, then
// "packets" as the last member one packet's object at a time, so that only one packet is
// ever held however long the list. The bytes are those of the document dumped whole.
class StreamedInfoJson {
  public:
    // Writes to stdout at once, so until Finish nothing else may print there. The header must be
    // an object with at least one member, because the list is joined on with a comma: {"kind":"x"}
    // goes out as {"kind":"x" and then ,"packets":[ follows.
    StreamedInfoJson(const Json& header, bool withPackets) : withPackets(withPackets) {
        const std::string text = JsonText(header);
        // Without its closing brace, which the packets' list goes before.
        std::fwrite(text.data(), 1, text.size() - 1, stdout);
        if (withPackets) {
            std::fputs(",\"packets\":[", stdout);
        }
    }

    // Only for an object made with withPackets, as otherwise no list has been opened to take the
    // packet.
    void Packet(const WalkedPacket& packet) {
        const std::string text = JsonText(PacketJson(packet));
        // The comma goes before each packet but the first, since it is not known here whether
        // another will come: A, then ",B", then ",C".
        if (packets++ > 0) {
            std::fputc(',', stdout);
        }
        std::fwrite(text.data(), 1, text.size(), stdout);
    }

    // stop: where and why the list stopped short, as "packetsStop" after it.
    void Finish(const WalkStop& stop) {
        if (withPackets) {
            std::fputc(']', stdout);
        }
        if (!stop.reason.empty()) {
            const Json member = {{"offset", stop.offset}, {"reason", stop.reason}};
            std::fputs(",\"packetsStop\":", stdout);
            std::fputs(JsonText(member).c_str(), stdout);
        }
        std::fputs("}\n", stdout);
    }

  private:
    bool withPackets;
    uint64_t packets = 0;
};

// Every setup and main packet in file order; where the first that cannot be walked lies and
// why, else an empty reason.
WalkStop WalkEveryPacket(const Facts& facts, std::FILE* file,
                         const std::function<void(const WalkedPacket&)>& visit) {
    BufferedReader reader(file);
    const auto show = [&](const WalkedPacket& packet) {
        visit(packet);
        return true;
    };
    WalkEnd end = WalkPackets(reader, PacketArea::kSetup, MsdHeader::kSize,
                              SetupPacketCount(facts.header), show);
    if (end.problem == PacketStatus::kOk) {
        end = WalkPackets(reader, PacketArea::kMain, facts.header.FirstPacketOffset(),
                          facts.header.packetCount, show);
    }
    if (end.problem == PacketStatus::kOk) {
        return {};
    }
    return {end.offset, DescribePacketStatus(end.problem)};
}

// What info prints once the recording is known to open; where the packet list stopped
// short and why, else an empty reason.
WalkStop PrintFacts(const Facts& facts, std::FILE* file, bool json, bool listPackets) {
    if (!json) {
        PrintText(facts);
        return !listPackets ? WalkStop{}
                            : WalkEveryPacket(facts, file, [](const WalkedPacket& packet) {
                                  std::printf("%s\n", PacketLine(packet).c_str());
                              });
    }
    StreamedInfoJson out(HeaderJson(facts), listPackets);
    const WalkStop stop =
        !listPackets
            ? WalkStop{}
            : WalkEveryPacket(facts, file, [&](const WalkedPacket& packet) { out.Packet(packet); });
    out.Finish(stop);
    return stop;
}

int RunInfo(const Command& command, Arguments& arguments) {
    const bool json = arguments.TakeFlag("--json");
    const bool listPackets = arguments.TakeFlag("--packets");
    std::vector<std::string> operands;
    int status = kExitOk;
    if (!TakeOperandsOrFail(command, arguments, 1, operands, status)) {
        return status;
    }
    Facts facts;
    facts.path = operands[0];
    File file;
    if (!OpenRecording(command, facts.path, file, facts.header, status)) {
        return status;
    }
    facts.fileHeader = facts.header;
    if (facts.header.IsVideo() && !IsValidResolutionCode(facts.header.resolutionCode)) {
        return Fail(command, facts.path + ": video recording with invalid resolution code " +
                                 std::to_string(facts.header.resolutionCode));
    }
    facts.companions = FindCompanions(facts.path);
    facts.indexMode = IndexModeFor(facts.header, facts.companions);
    if (facts.indexMode == 1) {
        RecordingIndex index;
        if (!index.Build(facts.path, facts.header)) {
            return Fail(
                command,
                facts.path + ": the packets cannot be indexed (msdtool verify tells where)");
        }
    }

    // The player opens the recording whatever lies in its packets (it indexes them from
    // the companions, say): a list that stops at damage is said, and is no failure, so
    // that --packets answers as info does.
    const WalkStop stop = PrintFacts(facts, file.Get(), json, listPackets);
    if (!stop.reason.empty()) {
        Fail(command, facts.path + ": the packet list stops at offset " +
                          std::to_string(stop.offset) + ": " + stop.reason +
                          " (msdtool verify tells more)");
    }
    return kExitOk;
}

}  // namespace

const Command kInfoCommand = {
    "info",
    "REC [--json] [--packets]",
    "Show what a recording is: kind, revision, resolution, duration, counts, companions and "
    "the index mode the player would use.",
    "  --json     print one JSON object instead of text\n"
    "  --packets  also list every setup and main packet: offset, time, deltaMs, sections and\n"
    "             their lengths, audio and video attributes, capture date and time. A list\n"
    "             that stops at damage says where and why on stderr (with --json also as\n"
    "             \"packetsStop\": {offset, reason} after \"packets\")\n\n"
    "Exit status 0; 1 when the file is not a recording the player can open (--packets does\n"
    "not change it); 2 on a usage error.\n",
    "json packets",
    RunInfo,
};

}  // namespace qv::tool
