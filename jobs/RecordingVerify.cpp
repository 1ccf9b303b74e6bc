// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/RecordingVerify.h"

#include <string>
#include <vector>

#include "audio/ScrambledSound.h"
#include "container/HdpFile.h"
#include "container/KtpFile.h"
#include "container/PacketWalk.h"
#include "container/RecordingCheck.h"
#include "container/Resolution.h"
#include "jobs/ParallelRun.h"
#include "jobs/ParallelSound.h"
#include "jobs/RecordingFiles.h"
#include "jobs/StartVerify.h"
#include "util/BufferedReader.h"

namespace qv {
namespace {

namespace msd_field = msd_header_field;
namespace hdp_field = hdp_record_field;
namespace ktp_field = ktp_record_field;

// What the companions must say about one walked packet.
struct WalkedFacts {
    // Compared with packetOffset in the hdp and ktp records, and given as the place of a packet
    // whose picture or sound fails.
    uint32_t offset;
    uint32_t timeMs;
    // A setup packet has an hdp and a ktp record like others, but its time is not compared and it
    // has no place in mainPackets.
    bool setup;
    bool video;
    // Copied whether or not the packet has a video section; CheckKtp compares it for setup and
    // video packets only.
    uint8_t videoAttributes;
    uint32_t audioLength;  // 0 without an audio section
};

// Checks one recording in a single pass of Run. WalkPackets first lists the packets in walked and
// mainPackets; CheckHdp and CheckKtp then hold the companions' records against that list,
// CheckStarts tries the start times, and with decode set the pictures or the sound are played
// through. Everything found goes to the report, whose Finish gives the verdict, so the checks
// return nothing and one that gives up early does not stop the next.
class Verifier {
  public:
    // Without decode, the checks of the files only.
    Verifier(std::string path, const SecurityCode& code, int jobs, bool decode,
             JobObserver& observer, VerifyReport& report)
        : path(std::move(path)),
          code(code),
          jobs(jobs),
          decode(decode),
          observer(observer),
          report(report) {}

    // True when the recording is sound; the problems go to the report.
    bool Run();

  private:
    // text: a string, or what makes it when the report still lists problems (the
    // per-record checks, which a huge companion can fail millions of times).
    template <class Text>
    void Problem(const char* where, uint64_t offset, Text&& text) {
        report.Problem(where, offset, std::forward<Text>(text));
    }
    void CheckHeader();
    // Past 2 GiB a player's scan stops; everything there is said once, not per packet.
    bool LargerThanAPlayerIndexes() const { return fileSize > kLastPacketOffset + 1; }
    // The setup and main packets: their checks, and what the companions must say of them.
    void WalkPackets();
    void Remember(const WalkedPacket& packet);
    void CheckHdp(const std::string& hdpPath);
    void CheckKtp(const std::string& ktpPath);
    const WalkedFacts* MainPacket(uint32_t index) const;
    void CheckStarts();
    // A recording played as sound shows no picture.
    void CheckUnplayedPictures();
    void DecodePictures();
    void DecodeSound();

    std::string path;
    // Used by DecodePictures and DecodeSound only, so its value does not matter when decode is
    // false.
    SecurityCode code;
    int jobs;
    bool decode;
    JobObserver& observer;
    VerifyReport& report;
    // Serves the header and the packet walk; the start check and both decoding passes are given
    // the path instead.
    File file;
    uint64_t fileSize = 0;
    MsdHeader header;
    // In walk order, setup packets included: the index here is the number of the packet's hdp
    // record. Filled by WalkPackets and not changed afterwards, so pointers into it stay valid
    // through the later checks.
    std::vector<WalkedFacts> walked;
    // The position here is the main packet's own number, the packetIndex the decoders report.
    // Walking setup, setup, main, main gives {2, 3}, so main packet 0 is walked[2].
    std::vector<size_t> mainPackets;  // indices into walked
    // The hdp check has said that durationMs lies past the last record.
    bool durationPastRecords = false;
    // Captures this, so it is tied to the object it was built in and must not be used from a copy.
    const ProblemSink msdProblem = [this](const RecordingProblem& problem) {
        Problem("msd", problem.offset, problem.text);
    };
};

void Verifier::CheckHeader() {
    CheckHeaderFields(header, msdProblem);
}

void Verifier::Remember(const WalkedPacket& packet) {
    const PacketHeader& h = packet.header;
    if (!packet.setup) {
        mainPackets.push_back(walked.size());
    }
    // Storing 0 for a missing audio section keeps DecodeSound from expecting sound of a packet
    // that has none.
    walked.push_back({static_cast<uint32_t>(packet.offset), packet.timeMs, packet.setup,
                      h.HasSection(kSectionVideo), h.videoAttributes,
                      h.HasSection(kSectionAudio) ? h.audioLength : 0});
}

// One walk both reports the packets' problems and collects the facts. The companions are therefore
// measured against the packets that reached Remember, not against the header's packetCount.
void Verifier::WalkPackets() {
    BufferedReader reader(file.Get());
    CheckPackets(reader, header, fileSize, msdProblem,
                 [this](const WalkedPacket& packet) { Remember(packet); });
}

// Pairs hdp record i with walked[i], setup packets included, and reads the file once from front to
// back. A wrong size or record count is reported without ending the check, so the records that are
// there still get compared.
void Verifier::CheckHdp(const std::string& hdpPath) {
    File hdp;
    uint64_t size = 0;
    if (!hdp.Open(hdpPath) || !SizeOfOpenFile(hdp.Get(), size)) {
        Problem("hdp", 0, "cannot be read");
        return;
    }
    // The offset reported is where the incomplete record begins: three records and one stray byte
    // give 3 * kSize.
    if (size % HdpRecord::kSize != 0) {
        Problem("hdp", size - size % HdpRecord::kSize,
                "size " + std::to_string(size) + " is not a whole number of " +
                    std::to_string(HdpRecord::kSize) + "-byte records");
    }
    // The division drops an incomplete last record, so the loop below does not try to read it.
    const uint64_t records = size / HdpRecord::kSize;
    if (records != walked.size()) {
        Problem(
            "hdp", 0,
            std::to_string(records) + " records for " + std::to_string(walked.size()) + " packets");
    }
    BufferedReader reader(hdp.Get());
    uint32_t previousTime = 0;
    uint32_t lastTime = 0;
    for (uint64_t i = 0; i < records; ++i) {
        const uint64_t at = i * HdpRecord::kSize;
        uint8_t bytes[HdpRecord::kSize];
        HdpRecord record;
        // Leaving here also skips the durationMs check at the end, which needs the time of the
        // true last record.
        if (!reader.ReadExactly(at, bytes, sizeof bytes) || !ParseHdpRecord(bytes, record)) {
            Problem("hdp", at, "cannot be read");
            return;
        }
        // Equal times are allowed, and each record is measured against its neighbour, not the
        // highest time so far: for 0, 500, 300, 400 only 300 is reported.
        if (i > 0 && record.timeMs < previousTime) {
            Problem("hdp", at + hdp_field::kTimeMs, [&] {
                return "timeMs " + std::to_string(record.timeMs) +
                       " is earlier than the record before";
            });
        }
        previousTime = lastTime = record.timeMs;
        // Records beyond the last packet have nothing to be compared with, but the loop goes on:
        // their order is still checked and the last of them still sets lastTime.
        if (i >= walked.size()) {
            continue;
        }
        const WalkedFacts& packet = walked[i];
        if (record.packetOffset != packet.offset) {
            Problem("hdp", at + hdp_field::kPacketOffset, [&] {
                return "packetOffset " + std::to_string(record.packetOffset) +
                       " but the packet is at " + std::to_string(packet.offset);
            });
        }
        if (!packet.setup && record.timeMs != packet.timeMs) {
            Problem("hdp", at + hdp_field::kTimeMs, [&] {
                return "timeMs " + std::to_string(record.timeMs) + " but the packet's time is " +
                       std::to_string(packet.timeMs);
            });
        }
    }
    // An empty hdp file would leave lastTime at 0 and make any duration look too long, hence the
    // test for records. A durationMs of 60000 with a last record at 59000 is reported; equal
    // values pass. The flag tells CheckStarts that this has been said.
    if (records > 0 && header.durationMs > lastTime) {
        durationPastRecords = true;
        Problem("msd", msd_field::kDurationMs,
                "durationMs " + std::to_string(header.durationMs) +
                    " is past the last hdp record's time " + std::to_string(lastTime));
    }
}

// Works like CheckHdp, with two differences: the record size depends on the header's revision and
// resolution code, and only setup and video packets have a record. Run calls it only when the
// header has a companion layout.
void Verifier::CheckKtp(const std::string& ktpPath) {
    File ktp;
    uint64_t size = 0;
    if (!ktp.Open(ktpPath) || !SizeOfOpenFile(ktp.Get(), size)) {
        Problem("ktp", 0, "cannot be read");
        return;
    }
    const uint32_t recordSize = KtpRecordSize(header.revision, header.resolutionCode);
    if (size % recordSize != 0) {
        Problem("ktp", size - size % recordSize,
                "size " + std::to_string(size) + " is not a whole number of " +
                    std::to_string(recordSize) + "-byte records");
    }
    // The packets that should have a record, in order. Setup, video, sound only, video gives three
    // entries, so ktp record 2 belongs to walked[3].
    std::vector<const WalkedFacts*> expected;
    for (const WalkedFacts& packet : walked) {
        if (packet.setup || packet.video) {
            expected.push_back(&packet);
        }
    }
    const uint64_t records = size / recordSize;
    if (records != expected.size()) {
        Problem("ktp", 0,
                std::to_string(records) + " records for " + std::to_string(expected.size()) +
                    " setup and video packets");
    }
    BufferedReader reader(ktp.Get());
    for (uint64_t i = 0; i < records; ++i) {
        const uint64_t at = i * recordSize;
        // The record size is known only at run time, so the bytes are looked at in the reader
        // rather than copied to a fixed array as in CheckHdp.
        const uint8_t* bytes = reader.Peek(at, recordSize);
        KtpRecord record;
        if (bytes == nullptr || !ParseKtpRecord({bytes, recordSize}, recordSize, record)) {
            Problem("ktp", at, "cannot be read");
            return;
        }
        // Records of packets past 2 GiB have bit 31 set; the recording's size says it once.
        if ((record.packetOffset & kKtpContinuationBit) != 0 && !LargerThanAPlayerIndexes()) {
            Problem("ktp", at + ktp_field::kPacketOffset,
                    [] { return "record start has bit 31 set"; });
        }
        // Bit 31 tells the slots apart: clear in the first word of a record's start, set in that
        // of its continuation. A record that fits one slot has no continuation to check.
        if (recordSize > KtpRecord::kSlotSize && (record.maskMid & kKtpContinuationBit) == 0) {
            Problem("ktp", at + ktp_field::kMaskMid,
                    [] { return "continuation slot lacks bit 31"; });
        }
        // The resolution code is compared for revision '2' alone; for other revisions that part of
        // the record is not judged.
        if (header.revision == '2' && record.ResolutionCode() != header.resolutionCode) {
            Problem("ktp", at + ktp_field::kAttributes, [&] {
                return "resolution code " + std::to_string(record.ResolutionCode()) +
                       " disagrees with the header's " + std::to_string(header.resolutionCode);
            });
        }
        // The checks above need no packet, so surplus records get them too; those below do.
        if (i >= expected.size()) {
            continue;
        }
        const WalkedFacts& packet = *expected[i];
        // Attributes are compared only when the offset agrees. A record that points elsewhere
        // describes another packet, and comparing both would report one shift twice.
        if (record.packetOffset != packet.offset) {
            Problem("ktp", at + ktp_field::kPacketOffset, [&] {
                return "packetOffset " + std::to_string(record.packetOffset) +
                       " but the packet is at " + std::to_string(packet.offset);
            });
        } else if (record.VideoAttributes() != packet.videoAttributes) {
            Problem("ktp", at + ktp_field::kAttributes, [&] {
                return "attributes " + std::to_string(record.VideoAttributes()) +
                       " but the packet's videoAttributes are " +
                       std::to_string(packet.videoAttributes);
            });
        }
    }
}

// Turns a packetIndex from a decoder into the facts of the walk. It is null when the walk did not
// get as far as that packet; callers then report offset 0.
const WalkedFacts* Verifier::MainPacket(uint32_t index) const {
    return index < mainPackets.size() ? &walked[mainPackets[index]] : nullptr;
}

// Passes on the main packets only, as offset and time. It has to come after CheckHdp, which sets
// durationPastRecords.
void Verifier::CheckStarts() {
    std::vector<PacketTime> packets;
    packets.reserve(mainPackets.size());
    for (const size_t packet : mainPackets) {
        packets.push_back({walked[packet].offset, walked[packet].timeMs});
    }
    // The decoding of the pictures says it for a video recording.
    if (!VerifyStarts(path, header, packets, durationPastRecords, jobs, report) &&
        header.IsAudio()) {
        Problem("msd", 0, "the player cannot open the recording: no sound plays");
    }
}

// Counts the video sections of the main packets and says them in one problem at contentFlags
// instead of one per packet. Run calls it only for a header with IsAudio.
void Verifier::CheckUnplayedPictures() {
    uint64_t pictures = 0;
    for (const size_t packet : mainPackets) {
        pictures += walked[packet].video ? 1 : 0;
    }
    if (pictures > 0) {
        Problem("msd", msd_field::kContentFlags,
                "contentFlags " + std::to_string(header.contentFlags) +
                    " has the audio bit: the player plays the recording as sound and shows "
                    "none of its " +
                    std::to_string(pictures) + " video sections");
    }
}

// Plays the recording through at full speed as the player would and reports every
// presented picture that is not shown, with the reason.
void Verifier::DecodePictures() {
    ParallelRun run(path, code, jobs, observer);
    std::string reason;
    // Without an open run there is nothing to count, so Decoded is not reported.
    if (!run.Open(reason)) {
        Problem("msd", 0, "the player cannot open the recording: no picture decoded");
        return;
    }
    uint64_t shown = 0;
    uint64_t presented = 0;
    // The range 0 to UINT32_MAX takes in the whole recording. The first callback leaves the
    // picture alone, since only the outcome counts here; the second tallies the results and
    // returns true even for a failed picture, so that the run goes on to the next.
    const PictureRun::End end = run.Run(
        0, UINT32_MAX,
        [](const PictureContext&, const SourcePicture&, PictureResult&) { return true; },
        [&](const PictureResult& result) {
            ++presented;
            if (result.noPicture == 0) {
                ++shown;
                return true;
            }
            const WalkedFacts* packet = MainPacket(result.packetIndex);
            report.PacketProblem("msd", packet != nullptr ? packet->offset : 0, result.packetIndex,
                                 static_cast<uint32_t>(result.timeMs),
                                 "packet " + std::to_string(result.packetIndex) + " (" +
                                     std::to_string(result.timeMs) +
                                     " ms): picture not shown: " + DescribeOutcome(result.outcome));
            return true;
        });
    // Both messages are followed by Decoded, so the report still gets the counts of what was
    // presented before the run ended.
    if (end == PictureRun::End::kNotStarted) {
        Problem("msd", 0, "the player cannot start a run at 0 ms: no picture decoded");
    } else if (end != PictureRun::End::kFinished) {
        Problem("msd", 0, "the run stopped before the end: later pictures not decoded");
    }
    report.Decoded(VerifyReport::Content::kPictures, shown, presented);
}

// Decodes every audio section as the player would, nothing dropped, on the workers, and
// reports the sections that yield no sound or lose part of it.
void Verifier::DecodeSound() {
    uint64_t whole = 0;
    uint64_t sections = 0;
    ScrambleMeter scramble;
    // Progress runs over packets, not sections, because the header gives their number in advance:
    // a section in packet 41 moves the count to 42.
    CountScope counting(observer, "packets", header.packetCount);
    const bool read =
        DecodeRecordingAudioOn(path, code.codeValue, jobs, [&](const DecodedAudioSection& section) {
            ++sections;
            counting.Count(section.packetIndex + 1);
            scramble.Add(section);
            const WalkedFacts* packet = MainPacket(section.packetIndex);
            // No samples is a failure only if the section has bytes beyond its prefix. One whose
            // audioLength equals kSectionPrefix holds no sound to lose and counts as whole, unless
            // the decoder marks it damaged.
            const bool silent = section.pcm.empty() && packet != nullptr &&
                                packet->audioLength > PacketHeader::kSectionPrefix;
            if (!section.damaged && !silent) {
                ++whole;
                return;
            }
            report.PacketProblem(
                "msd", packet != nullptr ? packet->offset : 0, section.packetIndex, section.timeMs,
                "packet " + std::to_string(section.packetIndex) + " (" +
                    std::to_string(section.timeMs) + " ms): audio section " +
                    (section.pcm.empty() ? "yields no sound" : "does not decode in part") +
                    " (damaged payload)");
        });
    // The sections decoded before the failure keep their place in the counts below.
    if (!read) {
        Problem("msd", 0, "the sound cannot be read to its end");
    }
    if (scramble.LooksScrambled()) {
        report.Note(kScrambledSoundNote);
    }
    report.Decoded(VerifyReport::Content::kAudioSections, whole, sections);
}

// The order matters: the header decides how the packets are read, the packets are what the
// companions are checked against, and the hdp check comes before the start check. Decoding comes
// last.
bool Verifier::Run() {
    if (!file.Open(path) || !SizeOfOpenFile(file.Get(), fileSize)) {
        const std::string reason = "cannot be opened for reading: " + file.FailureReason();
        observer.Say(path + ": " + reason);
        report.Unreadable(reason);
        return false;
    }
    report.SetSize(fileSize);
    // Every later check depends on the header, so without one this problem goes straight to
    // Finish.
    if (!ReadMsdHeader(file.Get(), header)) {
        const RecordingProblem problem = HeaderReadProblem(fileSize);
        Problem("msd", problem.offset, problem.text);
    } else {
        CheckHeader();
        if (LargerThanAPlayerIndexes()) {
            Problem("msd", kLastPacketOffset + 1,
                    "the recording is " + std::to_string(fileSize) +
                        " bytes, larger than a player can index: its scan stops at the first "
                        "packet that ends past 2 GiB and plays nothing after it");
        }
        WalkPackets();
        const Companions companions = FindCompanions(path);
        for (const auto& [companionPath, problem] :
             {std::pair(companions.hdpPath, companions.hdpProblem),
              std::pair(companions.ktpPath, companions.ktpProblem)}) {
            if (!problem.empty()) {
                report.Note(companionPath + " cannot be read (" + problem +
                            "); the player treats it as absent");
            }
        }
        // Being ignored by the player does not exempt a lone companion: it is still checked below.
        if (companions.hdp != companions.ktp) {
            report.Note(std::string("only the ") + (companions.hdp ? "hdp" : "ktp") +
                        " companion exists; the player ignores it");
        }
        if (companions.hdp) {
            CheckHdp(companions.hdpPath);
        }
        // KtpRecordSize needs a revision with a known layout, so for others the revision is
        // reported and the ktp file is not read. The hdp record has a fixed size and needs no such
        // test.
        if (companions.ktp && !header.HasCompanionLayout()) {
            Problem("msd", msd_field::kRevision,
                    "revision " + RevisionText(header.revision) +
                        " defines no layout for the ktp companion beside it");
        } else if (companions.ktp) {
            CheckKtp(companions.ktpPath);
        }
        CheckStarts();
        if (header.IsAudio()) {
            CheckUnplayedPictures();
        }
        // A header that is neither sound nor video has nothing to decode and gets the file checks
        // alone.
        if (decode && header.IsAudio()) {
            DecodeSound();
        } else if (decode && header.IsVideo()) {
            DecodePictures();
        }
    }
    return report.Finish();
}

}  // namespace

bool VerifyRecording(const std::string& path, const SecurityCode& code, int jobs,
                     JobObserver& observer, VerifyReport& report) {
    return Verifier(path, code, jobs, true, observer, report).Run();
}

// Runs the same Verifier with decode false, so Run ends after the start times and the count of
// unplayed pictures.
bool CheckRecordingFiles(const std::string& path, int jobs, JobObserver& observer,
                         VerifyReport& report) {
    return Verifier(path, SecurityCode{}, jobs, false, observer, report).Run();
}

}  // namespace qv
