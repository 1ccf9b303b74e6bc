// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/RangeExport.h"

#include <algorithm>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jobs/EvidenceHashes.h"
#include "jobs/MediaExport.h"
#include "jobs/MissingPictures.h"
#include "jobs/ParallelRun.h"
#include "jobs/RangeTally.h"
#include "jobs/RangeVerify.h"
#include "jobs/RecordingFiles.h"
#include "jobs/RecordingWav.h"
#include "jobs/Y4mExport.h"
#include "util/AtomicFile.h"
#include "util/PartialOutputs.h"

namespace qv {
namespace {

// Says why the job failed; false.
bool Failed(JobObserver& observer, const std::string& reason) {
    observer.Say(observer.Cancelled() ? kCancelledReason : reason);
    return false;
}

bool ExportWav(const ExportRequest& request, JobObserver& observer,
               std::vector<std::string>& written) {
    written = {request.out};
    if (request.toStandardOutput) {
        written.clear();
    }
    std::string note;
    std::string reason;
    if (!WriteRecordingWav(request.range.recording, request.range.code.codeValue,
                           request.range.jobs, request.out, observer, note, reason,
                           request.range.startMs, request.range.endMs)) {
        return Failed(observer, reason);
    }
    if (!note.empty()) {
        observer.Say(note);
    }
    return true;
}

// With several workers each frame is made on the worker that decoded it and put at its
// place in the file; the times, and the frames that repeat a picture from before a
// worker's run, follow in order here. misnumbered says that the run presented other
// pictures than the plan of the ranges counted (a damaged recording); nothing is
// reported then, and one run must make the file again.
bool ExportY4mWith(const ExportRequest& request, int jobs, JobObserver& observer, bool& misnumbered,
                   RangeTally* tally) {
    const RangeJob& range = request.range;
    ParallelRun run(range.recording, range.code, jobs, observer);
    std::string reason;
    if (!run.Open(reason)) {
        return Failed(observer, reason);
    }
    const PictureSource& source = run.Source();
    uint32_t numerator = 0;
    uint32_t denominator = 0;
    NominalFrameRate(source.Header().videoPacketCount, source.Header().durationMs, numerator,
                     denominator);
    Y4mWriter writer;
    if (!(request.toStandardOutput
              ? writer.OpenStream(source.Width(), source.Height(), numerator, denominator)
              : writer.Open(request.out, source.Width(), source.Height(), numerator, denominator,
                            RecordingFiles(range.recording)))) {
        return Failed(observer, writer.Reason());
    }
    std::vector<Y4mFramer> framers(jobs > 1 ? static_cast<size_t>(jobs) : 0);
    // Per worker, on its thread: the framer holds a picture of the current run.
    std::vector<char> framed(framers.size(), 0);
    for (Y4mFramer& framer : framers) {
        if (!framer.Allocate(source.Width(), source.Height())) {
            return Failed(observer, "out of memory");
        }
    }
    uint64_t frames = 0;
    MissingPictures missing;
    misnumbered = false;
    const PictureRun::End end = run.Run(
        range.startMs, range.endMs,
        [&](const PictureContext& context, const SourcePicture& picture, PictureResult& result) {
            if (tally != nullptr) {
                RangeTally::Describe(picture, result);
            }
            if (jobs == 1) {
                return writer.WriteFrame(picture);
            }
            const size_t worker = static_cast<size_t>(context.worker);
            Y4mFramer& framer = framers[worker];
            framed[worker] = context.runStart ? 0 : framed[worker];
            if (picture.shown) {
                if (!framer.Draw(PlanesOf(picture.planes))) {
                    return false;
                }
                result.fitted = framer.Fitted();
                framed[worker] = 1;
            } else if (framed[worker] == 0) {
                result.repeatsEarlierFrame = true;
                return true;
            }
            return writer.PutFrame(result.ordinal, framer.Frame());
        },
        [&](const PictureResult& result) {
            if (tally != nullptr) {
                tally->Add(result);
            }
            missing.Count(result.noPicture, result.outcome);
            if (jobs == 1) {
                return true;
            }
            if (result.ordinal != frames) {
                misnumbered = true;
                return false;
            }
            if (result.repeatsEarlierFrame &&
                !writer.RepeatFrame(static_cast<int64_t>(frames) - 1)) {
                return false;
            }
            ++frames;
            return writer.PutTime(result.timeMs, result.fitted);
        });
    if (misnumbered) {
        return false;
    }
    if (tally != nullptr) {
        tally->End(end, range.startMs);
    }
    // A failed export leaves no file behind: the writer's temporary files go with it.
    if (end == PictureRun::End::kCancelled) {
        return Failed(observer, kCancelledReason);
    }
    if (end == PictureRun::End::kVisitorStopped) {
        writer.Close();  // takes the reason of a frame put on a worker
        return Failed(observer, writer.Reason());
    }
    if (end != PictureRun::End::kFinished) {
        return false;  // the run said why
    }
    // Neither file appears unless Close commits them.
    if (!AcceptMissing(missing, request.allowMissing, observer)) {
        return false;
    }
    // Workers may have run past the last picture of the run.
    if (!(jobs == 1 || writer.KeepFrames(frames)) || !writer.Close()) {
        return Failed(observer, writer.Reason());
    }
    if (writer.FittedPictures() > 0) {
        observer.Say(std::to_string(writer.FittedPictures()) +
                     " pictures of another drawn size were cut or filled to " +
                     std::to_string(source.Width()) + "x" + std::to_string(source.Height()));
    }
    return true;
}

bool ExportY4m(const ExportRequest& request, JobObserver& observer,
               std::vector<std::string>& written, RangeTally* tally) {
    written = {request.out, request.out + ".timestamps"};
    if (request.toStandardOutput) {
        // A stream is written in order: one run.
        written.clear();
        bool misnumbered = false;
        return ExportY4mWith(request, 1, observer, misnumbered, tally);
    }
    bool misnumbered = false;
    const bool exported = ExportY4mWith(request, request.range.jobs, observer, misnumbered, tally);
    if (!misnumbered) {
        return exported;
    }
    if (tally != nullptr) {
        tally->Clear();
    }
    return ExportY4mWith(request, 1, observer, misnumbered, tally);
}

// The images' folder and the folders above it that are missing, made as `mkdir -p` makes
// them; those made go again (when empty) unless the export keeps them, so that a failed
// export leaves nothing behind.
class MadeFolders {
  public:
    MadeFolders() = default;
    MadeFolders(const MadeFolders&) = delete;
    MadeFolders& operator=(const MadeFolders&) = delete;
    ~MadeFolders() {
        for (auto folder = made.rbegin(); folder != made.rend(); ++folder) {
            std::error_code error;
            std::filesystem::remove(*folder, error);
        }
    }

    // False, with the folder and the system's reason, when one cannot be made.
    bool Make(const std::filesystem::path& folder, std::string& reason) {
        std::filesystem::path path = folder.lexically_normal();
        if (!path.has_filename()) {
            path = path.parent_path();  // "stills/"
        }
        std::vector<std::filesystem::path> missing;
        std::error_code error;
        for (; !path.empty() && path != path.root_path() &&
               std::filesystem::symlink_status(path, error).type() ==
                   std::filesystem::file_type::not_found;
             path = path.parent_path()) {
            missing.push_back(path);
        }
        for (auto next = missing.rbegin(); next != missing.rend(); ++next) {
            if (std::filesystem::create_directory(*next, error)) {
                made.push_back(*next);
            } else if (error) {
                reason = next->string() + ": cannot make the folder: " + error.message();
                return false;
            }
        }
        return true;
    }
    void Keep() { made.clear(); }

  private:
    std::vector<std::filesystem::path> made;  // outermost first
};

bool ExportImages(const ExportRequest& request, JobObserver& observer,
                  std::vector<std::string>& written, RangeTally* tally) {
    const RangeJob& range = request.range;
    std::error_code error;
    MadeFolders folders;
    std::string madeReason;
    if (!folders.Make(request.out, madeReason)) {
        return Failed(observer, madeReason);
    }
    if (!std::filesystem::is_directory(request.out, error)) {
        return Failed(observer, request.out + ": not a folder");
    }
    ParallelRun run(range.recording, range.code, range.jobs, observer);
    std::string reason;
    if (!run.Open(reason)) {
        return Failed(observer, reason);
    }
    std::vector<std::unique_ptr<ImageWriter>> writers;
    for (int worker = 0; worker < range.jobs; ++worker) {
        writers.push_back(std::make_unique<ImageWriter>(request.out, request.format,
                                                        RecordingFiles(range.recording)));
        if (!writers.back()->Allocate()) {
            return Failed(observer, "out of memory");
        }
    }
    MissingPictures missing;
    const PictureRun::End end = run.Run(
        range.startMs, range.endMs,
        [&](const PictureContext& context, const SourcePicture& picture, PictureResult& result) {
            if (tally != nullptr) {
                RangeTally::Describe(picture, result);
            }
            return !picture.shown ||
                   writers[static_cast<size_t>(context.worker)]->Write(result.packetIndex, picture);
        },
        [&](const PictureResult& result) {
            if (tally != nullptr) {
                tally->Add(result);
            }
            missing.Count(result.noPicture, result.outcome);
            return true;
        });
    if (tally != nullptr) {
        tally->End(end, range.startMs);
    }
    if (end == PictureRun::End::kFinished &&
        AcceptMissing(missing, request.allowMissing, observer)) {
        for (const std::unique_ptr<ImageWriter>& writer : writers) {
            written.insert(written.end(), writer->Written().begin(), writer->Written().end());
        }
        std::sort(written.begin(), written.end());
        folders.Keep();
        return true;
    }
    // A failed export leaves no picture behind.
    std::string failure;
    for (const std::unique_ptr<ImageWriter>& writer : writers) {
        writer->RemoveWritten();
        failure = failure.empty() ? writer->Reason() : failure;
    }
    if (end == PictureRun::End::kVisitorStopped || end == PictureRun::End::kCancelled) {
        return Failed(observer, failure);
    }
    return false;  // the run or AcceptMissing said why
}

void RemoveFiles(const std::vector<std::string>& files) {
    for (const std::string& path : files) {
        PartialOutputs::RemoveFile(path);
    }
}

// The report of an export of pictures, made with the export: the recording is described
// (its SHA-256 taken) on a thread of its own while the export decodes, and the export's
// run counts what the report's verdict and timing need, so the range is decoded once.
class DecodedEvidence {
  public:
    explicit DecodedEvidence(const RangeJob& range)
        : described(std::async(std::launch::async, [range] {
              Described made;
              made.ok = DescribeRange(range.recording, range.startMs, range.endMs, made.report,
                                      made.reason);
              return made;
          })) {}

    RangeTally& Tally() { return tally; }
    // After the export: the whole report; false with the reason when the recording
    // cannot be read.
    bool Report(const RangeJob& range, const std::string& programName, JobObserver& observer,
                RangeReport& report, std::string& reason) {
        Described made = described.get();
        if (!made.ok) {
            reason = made.reason;
            return false;
        }
        report = std::move(made.report);
        CompleteRangeReport(range, programName, observer, tally, report);
        return true;
    }

  private:
    struct Described {
        bool ok = false;
        RangeReport report;
        std::string reason;
    };
    // Joined at the latest when the evidence goes.
    std::future<Described> described;
    RangeTally tally;
};

// After an export: NAME.report.txt (what was exported from what), then NAME.sha256
// covering the export's files and the report. Each appears whole or not at all, and the
// report goes again when NAME.sha256 cannot be written. Without decoded evidence (a
// sound's export) the report decodes the range itself.
bool WriteEvidence(const ExportRequest& request, const std::string& programName,
                   JobObserver& observer, std::vector<std::string> written,
                   std::vector<std::string> handling, DecodedEvidence* decoded) {
    RangeReport report;
    std::string reason;
    if (!(decoded != nullptr
              ? decoded->Report(request.range, programName, observer, report, reason)
              : BuildRangeReport(request.range, programName, observer, report, reason))) {
        return Failed(observer, reason);
    }
    report.handling = std::move(handling);
    if (observer.Cancelled()) {
        return Failed(observer, kCancelledReason);
    }
    std::filesystem::path name(request.out);
    if (!name.has_filename()) {
        name = name.parent_path();  // a folder given as "DIR/"
    }
    const std::vector<std::string> keep = RecordingFiles(request.range.recording);
    const std::string reportPath = name.string() + ".report.txt";
    if (!WriteWholeFile(reportPath, RangeReportText(report), keep, reason)) {
        return Failed(observer, reason);
    }
    written.push_back(reportPath);
    std::string lines;
    if (!HashLines(name.parent_path(), written, lines, reason) ||
        !WriteWholeFile(name.string() + ".sha256", lines, keep, reason)) {
        RemoveFiles({reportPath});
        return Failed(observer, reason);
    }
    return true;
}

}  // namespace

bool ExportRange(const ExportRequest& request, const std::string& programName,
                 JobObserver& observer) {
    std::vector<std::string> written;
    std::vector<std::string> handling;
    std::optional<DecodedEvidence> decoded;
    if (request.evidence && request.kind != ExportKind::kWav) {
        decoded.emplace(request.range);
    }
    RangeTally* tally = decoded ? &decoded->Tally() : nullptr;
    bool exported = false;
    switch (request.kind) {
        case ExportKind::kY4m:
            exported = ExportY4m(request, observer, written, tally);
            break;
        case ExportKind::kImages:
            exported = ExportImages(request, observer, written, tally);
            break;
        case ExportKind::kWav:
            exported = ExportWav(request, observer, written);
            break;
        case ExportKind::kMp4:
        case ExportKind::kMkv:
            exported = ExportMedia(request, programName, observer, written, handling, tally);
            break;
    }
    if (!exported || !request.evidence) {
        return exported;
    }
    // An export without its evidence is not left behind either.
    if (!WriteEvidence(request, programName, observer, written, std::move(handling),
                       decoded ? &*decoded : nullptr)) {
        RemoveFiles(written);
        return false;
    }
    return true;
}

}  // namespace qv
