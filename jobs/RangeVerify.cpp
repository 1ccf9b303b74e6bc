// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/RangeVerify.h"

#include "audio/ScrambledSound.h"
#include "container/MsdHeader.h"
#include "generated/Version.h"
#include "jobs/ParallelRun.h"
#include "jobs/ParallelSound.h"
#include "jobs/RangeTally.h"
#include "jobs/RecordingVerify.h"
#include "jobs/TimingRun.h"
#include "jobs/VerifyReport.h"
#include "util/File.h"

namespace qv {
namespace {

// Runs the pictures through a ParallelRun. The digest is worked out in the first callback, on the
// workers, while the second adds results in order on the emitting thread, so the tally itself
// needs no lock.
void VerifyPictures(const RangeJob& range, JobObserver& observer, RangeTally& tally) {
    const uint32_t startMs = range.startMs;
    ParallelRun run(range.recording, range.code, range.jobs, observer);
    std::string reason;
    if (!run.Open(reason)) {
        // The counts stay at zero here, and the reason in incomplete tells this from a range
        // without pictures.
        tally.verdict.incomplete = "the player cannot open the recording: " + reason;
        return;
    }
    const PictureRun::End end = run.Run(
        startMs, range.endMs,
        [&](const PictureContext&, const SourcePicture& picture, PictureResult& result) {
            RangeTally::Describe(picture, result);
            return true;
        },
        [&](const PictureResult& result) {
            tally.Add(result);
            return true;
        });
    tally.End(end, startMs);
}

void VerifySound(const RangeJob& range, RangeVerdict& verdict) {
    verdict.audio = true;
    ScrambleMeter scramble;
    const bool read = DecodeRecordingAudioOn(
        range.recording, range.code.codeValue, range.jobs, [&](const DecodedAudioSection& section) {
            // The decoder is given no range, so sections are sifted here by their time, before
            // anything is counted or metered. Both ends belong to the range: for 1000 to 2000 ms,
            // sections at 1000 and 2000 count and one at 2001 does not.
            if (section.timeMs < range.startMs || section.timeMs > range.endMs) {
                return;
            }
            ++verdict.presented;
            // Metered before the damage check, so damaged sections weigh in the scramble finding
            // too.
            scramble.Add(section);
            if (!section.damaged) {
                ++verdict.good;
                return;
            }
            AddRangeProblem(
                verdict, section.packetIndex, section.timeMs,
                std::string("audio section ") +
                    (section.pcm.empty() ? "yields no sound" : "does not decode in part") +
                    " (damaged payload)");
        });
    if (!read) {
        // Sections counted before the failure stay in the verdict.
        verdict.incomplete = "the sound cannot be read to its end";
    }
    // Scrambling is a note beside the verdict: it adds no problem line and leaves the good count
    // alone.
    if (scramble.LooksScrambled()) {
        verdict.note = kScrambledSoundNote;
    }
}

}  // namespace

// The header decides between sound and pictures. The timing is written only for a picture
// recording; otherwise the caller's value is left as it was.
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
        RangeTally tally;
        VerifyPictures(range, observer, tally);
        // Moving the verdict out first is fine, as TakeTiming works on the tally's samples alone.
        verdict = std::move(tally.verdict);
        if (timing != nullptr) {
            *timing = tally.TakeTiming(range.recording, header);
        }
    }
    return verdict;
}

namespace {

// What verify finds in the files makes the report's verdict too, so that a report says
// "ok" only where verify does.
std::vector<std::string> FileProblems(const RangeJob& range, JobObserver& observer) {
    // The report serves only as a collector here: its text lines go to an empty function, and the
    // problems are read back from Listed.
    VerifyReport files(VerifyReport::Form::kText, range.recording, [](const std::string&) {});
    CheckRecordingFiles(range.recording, range.jobs, observer, files);
    std::vector<std::string> problems;
    for (const VerifyProblem& problem : files.Listed()) {
        problems.push_back(problem.where + "@" + std::to_string(problem.offset) + ": " +
                           problem.text);
    }
    // Problems counts beyond what is listed. With 250 found and 200 listed, the last line reads
    // "50 more problems in the files".
    if (files.Problems() > files.Listed().size()) {
        problems.push_back(std::to_string(files.Problems() - files.Listed().size()) +
                           " more problems in the files");
    }
    return problems;
}

// Must run after report.verdict has been assigned, since that assignment would wipe the file
// problems inserted here.
void Complete(const RangeJob& range, const std::string& programName,
              const std::vector<std::string>& fileProblems, RangeReport& report) {
    // File problems go ahead of the range's own lines. They are inserted directly, so the limit in
    // AddRangeProblem does not apply to them.
    report.verdict.problems.insert(report.verdict.problems.begin(), fileProblems.begin(),
                                   fileProblems.end());
    report.clockOffsets = range.clockOffsets;
    report.program = programName + " " + kVersion;
    report.madeAt = UtcNow();
}

}  // namespace

bool BuildRangeReport(const RangeJob& range, const std::string& programName, JobObserver& observer,
                      RangeReport& report, std::string& reason) {
    // Done first, so that a recording that cannot be described fails before the file check and the
    // decoding.
    if (!DescribeRange(range.recording, range.startMs, range.endMs, report, reason)) {
        return false;
    }
    const std::vector<std::string> fileProblems = FileProblems(range, observer);
    report.verdict = VerifyRange(range, observer, &report.timing);
    Complete(range, programName, fileProblems, report);
    return true;
}

// Uses decoded up: its verdict is moved out and its samples are cleared, so it cannot serve a
// second report.
void CompleteRangeReport(const RangeJob& range, const std::string& programName,
                         JobObserver& observer, RangeTally& decoded, RangeReport& report) {
    const std::vector<std::string> fileProblems = FileProblems(range, observer);
    report.verdict = std::move(decoded.verdict);
    File file;
    MsdHeader header;
    // The header is read again for the capture times. If that fails, the timing is left unset by
    // this function and the rest of the report is still completed.
    if (file.Open(range.recording) && ReadMsdHeader(file.Get(), header)) {
        report.timing = decoded.TakeTiming(range.recording, header);
    }
    Complete(range, programName, fileProblems, report);
}

}  // namespace qv
