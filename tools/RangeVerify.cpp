/*
 * Decodes a time range of a recording and counts how much was presented and how much of it was
 * good. BuildRangeReport describes the range, then VerifyRange picks sound or pictures by the
 * header, and either way the findings gather in one RangeVerdict. A damaged picture or section
 * becomes a problem line, while a check that could not be carried through sets incomplete.
 */
#include "tools/RangeVerify.h"

#include "audio/RecordingAudioDecoder.h"
#include "container/MsdHeader.h"
#include "generated/Version.h"
#include "tools/ParallelRun.h"
#include "tools/VerifyReport.h"
#include "util/File.h"

namespace qv::tool {
namespace {

// The report lists this many problems and counts the rest.
constexpr size_t kListedProblems = 200;

void AddProblem(RangeVerdict& verdict, uint32_t packetIndex, uint32_t timeMs,
                const std::string& text) {
    // Problems past the limit are still counted, as presented minus good: 250 bad pictures give
    // 200 lines and a difference of 250.
    if (verdict.problems.size() < kListedProblems) {
        verdict.problems.push_back("packet " + std::to_string(packetIndex) + " (" +
                                   std::to_string(timeMs) + " ms): " + text);
    }
}

void VerifyPictures(const Command& command, const std::string& path, const SecurityCode& code,
                    uint32_t startMs, uint32_t endMs, int jobs, RangeVerdict& verdict) {
    ParallelRun run(command, path, code, jobs);
    std::string reason;
    if (!run.Open(reason)) {
        verdict.incomplete = "the player cannot open the recording: " + reason;
        return;
    }
    // Run needs somewhere to put an exit status, but it is not passed on; how the run ended goes
    // into the verdict.
    int status = kExitOk;
    const PictureRun::End end = run.Run(
        startMs, endMs,
        [](const PictureContext& context, const FrameSlot&, PictureResult& result) {
            // Only the outcome is noted here, from the player that has just handled this picture.
            // The counting is left to the second callback, the only one that touches the verdict.
            result.outcome = context.player.LastPictureOutcome();
            return true;
        },
        [&](const PictureResult& result) {
            // Counts the pictures that were not shown as well, so good can never exceed it.
            ++verdict.presented;
            if (result.noPicture == 0) {
                ++verdict.good;
            } else {
                AddProblem(verdict, result.packetIndex, static_cast<uint32_t>(result.timeMs),
                           std::string("picture not shown: ") + DescribeOutcome(result.outcome));
            }
            return true;
        },
        status);
    if (end == PictureRun::End::kNotStarted) {
        verdict.incomplete = "the player cannot start a run at " + std::to_string(startMs) + " ms";
    } else if (end != PictureRun::End::kFinished) {
        verdict.incomplete = "the run stopped before the end of the range";
    }
}

void VerifySound(const std::string& path, const SecurityCode& code, uint32_t startMs,
                 uint32_t endMs, RangeVerdict& verdict) {
    verdict.audio = true;
    const bool read =
        DecodeRecordingAudio(path, code.codeValue, [&](const DecodedAudioSection& section) {
            // The decoder is given no range, so sections outside it arrive too and are dropped
            // here. Both ends belong to the range.
            if (section.timeMs < startMs || section.timeMs > endMs) {
                return;
            }
            ++verdict.presented;
            if (!section.damaged) {
                ++verdict.good;
                return;
            }
            AddProblem(verdict, section.packetIndex, section.timeMs,
                       std::string("audio section ") +
                           (section.pcm.empty() ? "yields no sound" : "does not decode in part") +
                           " (damaged payload)");
        });
    if (!read) {
        verdict.incomplete = "the sound cannot be read to its end";
    }
}

}  // namespace

RangeVerdict VerifyRange(const Command& command, const std::string& path, const SecurityCode& code,
                         uint32_t startMs, uint32_t endMs, int jobs) {
    RangeVerdict verdict;
    File file;
    MsdHeader header;
    // Opened only to choose between sound and pictures; both branches get the path.
    if (!file.Open(path) || !ReadMsdHeader(file.Get(), header)) {
        verdict.incomplete = "the recording cannot be read";
    } else if (header.IsAudio()) {
        VerifySound(path, code, startMs, endMs, verdict);
    } else {
        VerifyPictures(command, path, code, startMs, endMs, jobs, verdict);
    }
    return verdict;
}

bool BuildRangeReport(const Command& command, const std::string& path, const SecurityCode& code,
                      uint32_t startMs, uint32_t endMs, int jobs, RangeReport& report) {
    std::string reason;
    // Comes first, so that a recording that cannot be described is not decoded at all.
    if (!DescribeRange(path, startMs, endMs, report, reason)) {
        Fail(command, reason);
        return false;
    }
    // An incomplete or bad verdict does not make this function fail; it is part of the report.
    report.verdict = VerifyRange(command, path, code, startMs, endMs, jobs);
    report.program = std::string("msdtool ") + kVersion;
    // Taken after the decoding, so it is the time the check ended.
    report.madeAt = UtcNow();
    return true;
}

}  // namespace qv::tool
