// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/RangeVerify.h"

#include "audio/ScrambledSound.h"
#include "container/MsdHeader.h"
#include "generated/Version.h"
#include "jobs/ParallelRun.h"
#include "jobs/ParallelSound.h"
#include "jobs/RecordingVerify.h"
#include "jobs/TimingRun.h"
#include "jobs/VerifyReport.h"
#include "util/File.h"

namespace qv {
namespace {

// The report lists this many problems and counts the rest.
constexpr size_t kListedProblems = 200;

void AddProblem(RangeVerdict& verdict, uint32_t packetIndex, uint32_t timeMs,
                const std::string& text) {
    if (verdict.problems.size() < kListedProblems) {
        verdict.problems.push_back("packet " + std::to_string(packetIndex) + " (" +
                                   std::to_string(timeMs) + " ms): " + text);
    }
}

void VerifyPictures(const RangeJob& range, JobObserver& observer, RangeVerdict& verdict,
                    std::vector<TimingSample>* samples) {
    const uint32_t startMs = range.startMs;
    ParallelRun run(range.recording, range.code, range.jobs, observer);
    std::string reason;
    if (!run.Open(reason)) {
        verdict.incomplete = "the player cannot open the recording: " + reason;
        return;
    }
    const PictureRun::End end = run.Run(
        startMs, range.endMs,
        [&](const PictureContext&, const SourcePicture& picture, PictureResult& result) {
            if (samples != nullptr && picture.shown) {
                result.text = PictureDigest(picture.planes);
            }
            return true;
        },
        [&](const PictureResult& result) {
            if (samples != nullptr && result.noPicture == 0) {
                samples->push_back({result.packetIndex, static_cast<uint32_t>(result.timeMs),
                                    std::nullopt, result.text});
            }
            ++verdict.presented;
            if (result.noPicture == 0) {
                ++verdict.good;
            } else {
                AddProblem(verdict, result.packetIndex, static_cast<uint32_t>(result.timeMs),
                           std::string("picture not shown: ") + DescribeOutcome(result.outcome));
            }
            return true;
        });
    if (end == PictureRun::End::kNotStarted) {
        verdict.incomplete = "the player cannot start a run at " + std::to_string(startMs) + " ms";
    } else if (end != PictureRun::End::kFinished) {
        verdict.incomplete = "the run stopped before the end of the range";
    }
}

void VerifySound(const RangeJob& range, RangeVerdict& verdict) {
    verdict.audio = true;
    ScrambleMeter scramble;
    const bool read = DecodeRecordingAudioOn(
        range.recording, range.code.codeValue, range.jobs, [&](const DecodedAudioSection& section) {
            if (section.timeMs < range.startMs || section.timeMs > range.endMs) {
                return;
            }
            ++verdict.presented;
            scramble.Add(section);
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
    if (scramble.LooksScrambled()) {
        verdict.note = kScrambledSoundNote;
    }
}

}  // namespace

RangeVerdict VerifyRange(const RangeJob& range, JobObserver& observer,
                         std::optional<TimingSummary>* timing) {
    RangeVerdict verdict;
    File file;
    MsdHeader header;
    if (!file.Open(range.recording) || !ReadMsdHeader(file.Get(), header)) {
        verdict.incomplete = "the recording cannot be read";
    } else if (header.IsAudio()) {
        VerifySound(range, verdict);
    } else {
        std::vector<TimingSample> samples;
        VerifyPictures(range, observer, verdict, timing != nullptr ? &samples : nullptr);
        if (timing != nullptr) {
            AttachCaptureSeconds(range.recording, header, samples);
            *timing = SummariseTiming(samples);
        }
    }
    return verdict;
}

bool BuildRangeReport(const RangeJob& range, const std::string& programName, JobObserver& observer,
                      RangeReport& report, std::string& reason) {
    if (!DescribeRange(range.recording, range.startMs, range.endMs, report, reason)) {
        return false;
    }
    // What verify finds in the files makes the report's verdict too, so that a report says
    // "ok" only where verify does.
    VerifyReport files(VerifyReport::Form::kText, range.recording, [](const std::string&) {});
    CheckRecordingFiles(range.recording, range.jobs, observer, files);
    report.verdict = VerifyRange(range, observer, &report.timing);
    std::vector<std::string> problems;
    for (const VerifyProblem& problem : files.Listed()) {
        problems.push_back(problem.where + "@" + std::to_string(problem.offset) + ": " +
                           problem.text);
    }
    if (files.Problems() > files.Listed().size()) {
        problems.push_back(std::to_string(files.Problems() - files.Listed().size()) +
                           " more problems in the files");
    }
    report.verdict.problems.insert(report.verdict.problems.begin(), problems.begin(),
                                   problems.end());
    report.clockOffsets = range.clockOffsets;
    report.program = programName + " " + kVersion;
    report.madeAt = UtcNow();
    return true;
}

}  // namespace qv
