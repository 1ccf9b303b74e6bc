#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/AudioOutput.h"
#include "tools/Command.h"
#include "tools/ImageFiles.h"
#include "tools/Options.h"
#include "tools/ParallelRun.h"
#include "tools/RangeVerify.h"
#include "tools/Recording.h"
#include "tools/Y4mExport.h"
#include "util/AtomicFile.h"
#include "util/Digest.h"

namespace qv::tool {
namespace {

struct ExportRequest {
    std::string recording;
    std::string out;
    SecurityCode code;
    uint32_t startMs = 0;
    uint32_t endMs = UINT32_MAX;
    bool bounded = false;  // --start or --end was given
    ImageFormat format = ImageFormat::kPpm;
    int jobs = 1;
    bool sha256 = false;  // NAME.sha256 and NAME.report.txt beside the output
};

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

int ExportWav(const Command& command, const ExportRequest& request,
              std::vector<std::string>& written) {
    if (request.bounded) {
        return UsageError(command, "--start and --end are for pictures");
    }
    written = {request.out};
    return WriteRecordingWavFor(command, request.recording, request.code.codeValue, request.out);
}

// With several workers each frame is made on the worker that decoded it and put at its
// place in the file; the times, and the frames that repeat a picture from before a
// worker's run, follow in order here. misnumbered says that the run presented other
// pictures than the plan of the ranges counted (a damaged recording); nothing is
// reported then, and one run must make the file again.
int ExportY4mWith(const Command& command, const ExportRequest& request, int jobs,
                  bool& misnumbered) {
    int status = kExitOk;
    ParallelRun run(command, request.recording, request.code, jobs);
    std::string reason;
    if (!run.Open(reason)) {
        return Fail(command, reason);
    }
    const Player& player = run.OpenedPlayer();
    uint32_t numerator = 0;
    uint32_t denominator = 0;
    NominalFrameRate(player.Header().videoPacketCount, player.Header().durationMs, numerator,
                     denominator);
    Y4mWriter writer;
    if (!writer.Open(request.out, player.Width(), player.Height(), numerator, denominator,
                     RecordingFiles(request.recording))) {
        return Fail(command, writer.Reason());
    }
    std::vector<Y4mFramer> framers(jobs > 1 ? static_cast<size_t>(jobs) : 0);
    // Per worker, on its playback thread: the framer holds a picture of the current run.
    std::vector<char> framed(framers.size(), 0);
    for (Y4mFramer& framer : framers) {
        if (!framer.Allocate(player.Width(), player.Height())) {
            return Fail(command, "out of memory");
        }
    }
    uint64_t frames = 0;
    misnumbered = false;
    const PictureRun::End end = run.Run(
        request.startMs, request.endMs,
        [&](const PictureContext& context, const FrameSlot& slot, PictureResult& result) {
            if (jobs == 1) {
                return writer.WriteFrame(slot);
            }
            const size_t worker = static_cast<size_t>(context.worker);
            Y4mFramer& framer = framers[worker];
            framed[worker] = context.runStart ? 0 : framed[worker];
            if (slot.noPicture == 0) {
                if (!framer.Draw(slot)) {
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
        },
        status);
    if (misnumbered) {
        return kExitFailure;
    }
    // A failed export leaves no file behind: the writer's temporary files go with it.
    if (end == PictureRun::End::kVisitorStopped) {
        writer.Close();  // takes the reason of a frame put on a worker
        return Fail(command, writer.Reason());
    }
    if (end != PictureRun::End::kFinished) {
        return status;
    }
    // Workers may have run past the last picture of the run.
    if (!(jobs == 1 || writer.KeepFrames(frames)) || !writer.Close()) {
        return Fail(command, writer.Reason());
    }
    if (writer.FittedPictures() > 0) {
        std::fprintf(stderr,
                     "msdtool %s: %u pictures of another drawn size were cut or filled to %dx%d\n",
                     command.name, writer.FittedPictures(), player.Width(), player.Height());
    }
    return kExitOk;
}

int ExportY4m(const Command& command, const ExportRequest& request,
              std::vector<std::string>& written) {
    written = {request.out, request.out + ".timestamps"};
    bool misnumbered = false;
    const int status = ExportY4mWith(command, request, request.jobs, misnumbered);
    return misnumbered ? ExportY4mWith(command, request, 1, misnumbered) : status;
}

int ExportImages(const Command& command, const ExportRequest& request,
                 std::vector<std::string>& written) {
    std::error_code error;
    if (!std::filesystem::is_directory(request.out, error)) {
        return Fail(command, request.out + ": not a folder");
    }
    int status = kExitOk;
    ParallelRun run(command, request.recording, request.code, request.jobs);
    std::string reason;
    if (!run.Open(reason)) {
        return Fail(command, reason);
    }
    std::vector<std::unique_ptr<ImageWriter>> writers;
    for (int worker = 0; worker < request.jobs; ++worker) {
        writers.push_back(std::make_unique<ImageWriter>(request.out, request.format,
                                                        RecordingFiles(request.recording)));
        if (!writers.back()->Allocate()) {
            return Fail(command, "out of memory");
        }
    }
    const PictureRun::End end = run.Run(
        request.startMs, request.endMs,
        [&](const PictureContext& context, const FrameSlot& slot, PictureResult& result) {
            return slot.noPicture != 0 ||
                   writers[static_cast<size_t>(context.worker)]->Write(result.packetIndex, slot);
        },
        [](const PictureResult&) { return true; }, status);
    if (end == PictureRun::End::kFinished) {
        for (const std::unique_ptr<ImageWriter>& writer : writers) {
            written.insert(written.end(), writer->Written().begin(), writer->Written().end());
        }
        std::sort(written.begin(), written.end());
        return kExitOk;
    }
    // A failed export leaves no picture behind.
    std::string failure;
    for (const std::unique_ptr<ImageWriter>& writer : writers) {
        writer->RemoveWritten();
        failure = failure.empty() ? writer->Reason() : failure;
    }
    return end == PictureRun::End::kVisitorStopped ? Fail(command, failure) : status;
}

// One output kind of `msdtool export`, chosen by the file extension.
struct Exporter {
    const char* extension;
    int (*write)(const Command& command, const ExportRequest& request,
                 std::vector<std::string>& written);
};

// NAME.sha256 lines "HASH  PATH" as sha256sum writes them, PATH relative to the folder of
// NAME.sha256; false with the file that cannot be read.
bool HashLines(const std::filesystem::path& folder, const std::vector<std::string>& files,
               std::string& lines, std::string& reason) {
    for (const std::string& path : files) {
        std::string hex;
        uint64_t size = 0;
        if (!Sha256OfFile(path, hex, size)) {
            reason = path + ": cannot be read back";
            return false;
        }
        lines +=
            hex + "  " + std::filesystem::path(path).lexically_relative(folder).string() + "\n";
    }
    return true;
}

// After an export: NAME.report.txt (what was exported from what), then NAME.sha256
// covering the export's files and the report. Each appears whole or not at all.
int WriteEvidence(const Command& command, const ExportRequest& request,
                  std::vector<std::string> written) {
    RangeReport report;
    if (!BuildRangeReport(command, request.recording, request.code, request.startMs, request.endMs,
                          request.jobs, report)) {
        return kExitFailure;
    }
    std::filesystem::path name(request.out);
    if (!name.has_filename()) {
        name = name.parent_path();  // a folder given as "DIR/"
    }
    const std::vector<std::string> keep = RecordingFiles(request.recording);
    const std::string reportPath = name.string() + ".report.txt";
    std::string reason;
    if (!WriteWholeFile(reportPath, RangeReportText(report), keep, reason)) {
        return Fail(command, reason);
    }
    written.push_back(reportPath);
    std::string lines;
    if (!HashLines(name.parent_path(), written, lines, reason) ||
        !WriteWholeFile(name.string() + ".sha256", lines, keep, reason)) {
        return Fail(command, reason);
    }
    return kExitOk;
}

const Exporter kExporters[] = {
    {".wav", ExportWav},
    {".y4m", ExportY4m},
};

int RunExport(const Command& command, Arguments& arguments) {
    int status = kExitOk;
    ExportRequest request;
    const bool images = arguments.TakeFlag("--images");
    request.sha256 = arguments.TakeFlag("--sha256");
    std::string formatName;
    const bool haveFormat = arguments.TakeOption("--format", formatName);
    bool haveStart = false;
    bool haveEnd = false;
    std::vector<std::string> operands;
    if (!TakeCodeOption(command, arguments, request.code, status) ||
        !TakeTimeOption(command, arguments, "--start", request.startMs, haveStart, status) ||
        !TakeTimeOption(command, arguments, "--end", request.endMs, haveEnd, status) ||
        !TakeJobsOption(command, arguments, request.jobs, status) ||
        !TakeOperandsOrFail(command, arguments, 2, operands, status)) {
        return status;
    }
    request.recording = operands[0];
    request.out = operands[1];
    request.bounded = haveStart || haveEnd;
    if (haveFormat && !images) {
        return UsageError(command, "--format is for --images");
    }
    if (haveFormat && !ParseImageFormat(formatName, request.format)) {
        return UsageError(command, "--format takes png, jpg or ppm");
    }
    if (haveStart && haveEnd && request.endMs < request.startMs) {
        return UsageError(command, "--end lies before --start");
    }
    const Exporter* exporter = nullptr;
    for (const Exporter& candidate : kExporters) {
        if (!images && EndsWith(request.out, candidate.extension)) {
            exporter = &candidate;
        }
    }
    if (!images && exporter == nullptr) {
        return UsageError(command, "OUT must name a .y4m or .wav file, or a folder with --images");
    }
    std::vector<std::string> written;
    status = images ? ExportImages(command, request, written)
                    : exporter->write(command, request, written);
    if (status != kExitOk || !request.sha256) {
        return status;
    }
    return WriteEvidence(command, request, std::move(written));
}

}  // namespace

const Command kExportCommand = {
    "export",
    "REC (OUT.y4m | OUT.wav | DIR --images [--format png|jpg|ppm]) [--code DIGITS] "
    "[--start MS] [--end MS] [-j N] [--sha256]",
    "Export the pictures or the sound of a recording to standard formats.",
    "  OUT.y4m   every picture a full-speed run presents, as YUV4MPEG2 with the 4:1:1 planes\n"
    "            (C411: Y, blue difference, red difference) at the recording's picture size;\n"
    "            pictures are widened and enlarged as the window draws them, a packet\n"
    "            without a picture repeats the previous one (black before the first).\n"
    "            OUT.y4m.timestamps holds one time in ms per frame (\"# timestamp format\n"
    "            v2\", as mkvmerge --timestamps reads it) to keep the recorded pace.\n"
    "  OUT.wav   the sound of an audio recording, as msdtool audio -o does\n"
    "  --images  every shown picture into the folder DIR as drawn before stretching, named\n"
    "            <packetIndex>_<timeMs>.<format>\n"
    "  --format  png, jpg (quality 100) or ppm (the default)\n"
    "  --code    the security code of a protected recording\n"
    "  --start   begin the run at this time in ms (default 0)\n"
    "  --end     leave out the packets later than this time in ms\n"
    "  -j N      decode the pictures on N worker threads (--jobs N; default one per core),\n"
    "            each running a stretch of the recording from a key picture; the files are\n"
    "            the same as with -j 1, which is one run\n"
    "  --sha256  also write NAME.report.txt (what msdtool report prints for the recording\n"
    "            and the range) and NAME.sha256 beside the output NAME (OUT.y4m, OUT.wav or\n"
    "            DIR): the SHA-256 of every file written, the report included, with paths\n"
    "            relative to its folder, as \"sha256sum -c NAME.sha256\" checks them there\n\n"
    "A progress bar goes to stderr when it is a terminal.\n"
    "Exit status 0; 1 when the recording cannot be read or OUT written; 2 on a usage error.\n",
    RunExport,
    /*takesCode=*/true,
};

}  // namespace qv::tool
