// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <string>
#include <vector>

#include "engine/FrameDigest.h"
#include "jobs/ParallelRun.h"
#include "jobs/RangeExport.h"
#include "tools/Command.h"
#include "tools/CommandObserver.h"
#include "tools/Options.h"
#include "tools/RangeTimes.h"

namespace qv::tool {
namespace {

// Runs one recording from a start time to its end and either prints a digest line per presented
// packet or writes the shown pictures into a folder. Options are taken and checked before the
// recording is touched, then the start time is resolved against the file. The picture path hands
// everything to ExportRange, while the digest path drives a ParallelRun itself. A failing helper
// leaves the exit status in status, which is returned as it stands.
int RunFrames(const Command& command, Arguments& arguments) {
    std::string imagesFolder;
    const bool digest = arguments.TakeFlag("--digest");
    const bool sha256 = arguments.TakeFlag("--sha256");
    const bool images = arguments.TakeFlag("--images");
    const bool toFolder = arguments.TakeOption("--output", imagesFolder);
    int status = kExitOk;
    SecurityCode code;
    uint32_t startMs = 0;
    // Resolve fills in an end as well, but both paths below pass UINT32_MAX as their end, so this
    // value is not read.
    uint32_t unusedEndMs = UINT32_MAX;
    RangeTimes times;
    int jobs = 1;
    std::vector<std::string> operands;
    if (!TakeCodeOption(command, arguments, code, status) ||
        !times.Take(command, arguments, false, status) ||
        !TakeJobsOption(command, arguments, jobs, status) ||
        !TakeOperandsOrFail(command, arguments, 1, operands, status)) {
        return status;
    }
    // Equal flags mean both or neither was given, and either case is refused.
    if (digest == images) {
        return UsageError(command, "give exactly one of --digest and --images -o DIR");
    }
    // Exactly one mode is set by now, so this catches --images without a folder as well as
    // --digest with one.
    if (images != toFolder) {
        return UsageError(command, "--images writes into the folder -o DIR names");
    }
    if (sha256 && !digest) {
        return UsageError(command, "--sha256 is for --digest");
    }
    const std::string& path = operands[0];
    if (!times.Resolve(command, path, startMs, unusedEndMs, status)) {
        return status;
    }
    CommandObserver observer(command);
    if (images) {
        // The pictures as export --images --allow-missing writes them in PPM, from --start
        // to the end.
        ExportRequest request;
        request.range = {path, code, startMs, UINT32_MAX, jobs, {}};
        request.out = imagesFolder;
        request.kind = ExportKind::kImages;
        // Pictures that are not shown are what frames describes, not a failure.
        request.allowMissing = true;
        return ExportRange(request, "msdtool", observer) ? kExitOk : kExitFailure;
    }
    ParallelRun run(path, code, jobs, observer);
    std::string reason;
    if (!run.Open(reason)) {
        return Fail(command, reason);
    }
    const PlaneDigest planeDigest = sha256 ? PlaneDigest::kSha256 : PlaneDigest::kMd5;
    // The first callback only stores the line in result.text and the second prints it. Keep output
    // out of the first one, since the help promises the same lines for every -j.
    const PictureRun::End end = run.Run(
        startMs, UINT32_MAX,
        [&](const PictureContext&, const SourcePicture& picture, PictureResult& result) {
            result.text = FrameDigestLine(result.packetIndex, picture, planeDigest);
            return true;
        },
        [](const PictureResult& result) {
            std::fputs(result.text.c_str(), stdout);
            return true;
        });
    std::fflush(stdout);
    // A run that ends early still leaves the lines already printed on stdout; only the exit status
    // tells that the list is incomplete.
    return end == PictureRun::End::kFinished ? kExitOk : kExitFailure;
}

}  // namespace

// The help spells out the line layout that FrameDigestLine builds, so a change to either must be
// made in both.
const Command kFramesCommand = {
    "frames",
    "REC [--code DIGITS] [--start TIME] [-j N] (--digest [--sha256] | --images -o DIR)",
    "play the recording at full speed and describe every picture the run presents",
    "Opens REC as the player does (companions when both exist, else a scan), applies the\n"
    "security code and runs from --start (default 0; a TIME as msdtool export takes it:\n"
    "ms, H:MM:SS[.mmm], #PICTURE, a capture time) at rate 0.0.\n"
    "--digest prints one line per presented video packet:\n"
    "  <packetIndex> <timeMs> <W>x<H> <half> <shown> <md5Y> <md5U> <md5V>\n"
    "('-' for each MD5 when the picture was not shown). With --sha256 the same lines carry\n"
    "the SHA-256 of each plane instead, to fingerprint the pictures: a recording gives the\n"
    "same lines whatever its index mode and wherever the run starts.\n"
    "--images -o DIR (--output DIR) writes every shown picture, as the window draws it\n"
    "before stretching, as DIR/<packetIndex>_<timeMs>.ppm (as export REC DIR --images\n"
    "names its folder; before, this was --images DIR).\n"
    "-j N (--jobs N) decodes on N worker threads (default: one per CPU the process may use,\n"
    "its affinity mask and cgroup CPU quota; more are allowed but share those CPUs), each\n"
    "running a stretch of the recording from a key picture; the lines and pictures are the\n"
    "same as with -j 1, which is one run.\n",
    "digest sha256 images o|output=/ code=< code-file=< start= j|jobs=",
    RunFrames,
    /*takesCode=*/true,
};

}  // namespace qv::tool
