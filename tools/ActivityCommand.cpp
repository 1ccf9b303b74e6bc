// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ActivityEstimate.h"
#include "jobs/ActivityRun.h"
#include "jobs/Json.h"
#include "tools/ActivityPlot.h"
#include "tools/Command.h"
#include "tools/CommandObserver.h"
#include "tools/Options.h"
#include "tools/Recording.h"

namespace qv::tool {
namespace {

// Measures how much the pictures of a recording change and reports it as text, CSV, JSON lines or
// a PNG plot. RunActivity takes the options, fills one list of PictureActivity either by decoding
// (MeasureActivity) or from the headers (EstimateActivity), groups it with FindStretches and hands
// it to the chosen output. Stretches refer to pictures by index, so the list must stay unchanged
// between grouping and printing. The Take helpers defined here return false only after setting the
// exit status, which RunActivity then returns as it is.
enum class ActivityOutput { kStretches, kCsv, kJson, kPng };

// scale is the power of ten to keep: 12.3456 with scale 100 becomes 1234.56, then 1235, then
// 12.35.
double Rounded(double value, double scale) {
    return std::round(value * scale) / scale;
}

void PrintCsv(const std::vector<PictureActivity>& pictures, bool estimate) {
    std::printf("packet,time_ms,capture,shown,changed_percent,mean_difference\n");
    for (const PictureActivity& picture : pictures) {
        // The row ends in a comma here, so that an estimate, which has no mean difference, still
        // gives six columns with the last one empty.
        std::printf("%u,%d,%s,%d,%.2f,", picture.packetIndex, picture.timeMs,
                    CaptureDisplayText(picture.capture).c_str(), picture.shown ? 1 : 0,
                    picture.changedPercent);
        if (estimate) {
            std::printf("\n");
        } else {
            std::printf("%.3f\n", picture.meanDifference);
        }
    }
}

void PrintJsonLines(const std::vector<PictureActivity>& pictures, bool estimate) {
    for (const PictureActivity& picture : pictures) {
        Json line;
        line["packet"] = picture.packetIndex;
        line["recordedMs"] = picture.timeMs;
        std::string capture = CaptureDisplayText(picture.capture);
        // A full capture text has 19 characters with the space at index 10, so "2026-01-01
        // 10:20:30" becomes "2026-01-01T10:20:30". A text of another length has no complete time
        // and gives null.
        line["captureTime"] =
            capture.size() == 19 ? Json(capture.replace(10, 1, "T")) : Json(nullptr);
        line["shown"] = picture.shown;
        line["changedPercent"] = Rounded(picture.changedPercent, 100);
        // Null keeps "not measured" apart from a measured difference of 0.
        line["meanDifference"] =
            estimate ? Json(nullptr) : Json(Rounded(picture.meanDifference, 1000));
        std::printf("%s\n", JsonText(line).c_str());
    }
}

// pictures must be the list the stretches were found in, since first, last and peak are indexes
// into it and are not checked here.
void PrintStretches(const std::vector<PictureActivity>& pictures,
                    const std::vector<ActivityStretch>& stretches, double threshold,
                    uint32_t bridgeMs) {
    std::printf("%zu %s above %.2f%% of blocks changed, still under %u ms bridged\n",
                stretches.size(), stretches.size() == 1 ? "stretch" : "stretches", threshold,
                bridgeMs);
    for (const ActivityStretch& stretch : stretches) {
        const PictureActivity& first = pictures[stretch.first];
        const PictureActivity& last = pictures[stretch.last];
        const PictureActivity& peak = pictures[stretch.peak];
        // The strings behind c_str() are temporaries that live until the end of this whole call,
        // so they must not be moved into pointers set beforehand.
        std::printf(
            "packet %u at %d ms (%s) to packet %u at %d ms (%s), peak %.2f%% at packet %u\n",
            first.packetIndex, first.timeMs, CaptureDisplayText(first.capture).c_str(),
            last.packetIndex, last.timeMs, CaptureDisplayText(last.capture).c_str(),
            peak.changedPercent, peak.packetIndex);
    }
}

// Leaves threshold at the caller's default when the option is absent. On a bad value it reports a
// usage error and returns false.
bool TakeThreshold(const Command& command, Arguments& arguments, double& threshold,
                   int& exitStatus) {
    std::string text;
    if (!arguments.TakeOption("--threshold", text)) {
        return true;
    }
    char* end = nullptr;
    threshold = std::strtod(text.c_str(), &end);
    // The empty text needs its own test because strtod then stops at the terminator, just as after
    // a good number. "5%" fails since the parse stops at the percent sign, and the negated range
    // test also turns away NaN, which compares false with everything.
    if (text.empty() || *end != '\0' || !(threshold >= 0 && threshold < 100)) {
        exitStatus = UsageError(command, "--threshold takes a percentage from 0 to below 100");
        return false;
    }
    return true;
}

bool TakeOutput(const Command& command, Arguments& arguments, ActivityOutput& output,
                std::string& pngPath, int& exitStatus) {
    // All three are taken before they are compared, so the complaint about a second output form
    // comes from here and not from the later check for options left over.
    const bool csv = arguments.TakeFlag("--csv");
    const bool json = arguments.TakeFlag("--json");
    const bool png = arguments.TakeOption("--output", pngPath);
    // The bools add up as integers: --csv with --json gives 2 and is refused, none gives 0 and
    // leaves the stretches as the output.
    if (csv + json + png > 1) {
        exitStatus = UsageError(command, "give at most one of --csv, --json and -o OUT.png");
        return false;
    }
    output = csv    ? ActivityOutput::kCsv
             : json ? ActivityOutput::kJson
             : png  ? ActivityOutput::kPng
                    : ActivityOutput::kStretches;
    return true;
}

int RunActivity(const Command& command, Arguments& arguments) {
    int status = kExitOk;
    double threshold = kDefaultActivityThreshold;
    uint32_t bridgeMs = kBridgedStillMs;
    bool bridgeGiven = false;
    ActivityOutput output = ActivityOutput::kStretches;
    std::string pngPath;
    SecurityCode code;
    int jobs = 1;
    std::vector<std::string> operands;
    const bool estimate = arguments.TakeFlag("--estimate");
    // The chain stops at the first failure, whose status is then returned. The operands have to
    // come last, because taking them refuses any given option that has not been taken yet; a new
    // option therefore needs its Take call above that one.
    if (!TakeThreshold(command, arguments, threshold, status) ||
        !TakeTimeOption(command, arguments, "--bridge", bridgeMs, bridgeGiven, status) ||
        !TakeOutput(command, arguments, output, pngPath, status) ||
        !TakeCodeOption(command, arguments, code, status) ||
        !TakeJobsOption(command, arguments, jobs, status) ||
        !TakeOperandsOrFail(command, arguments, 1, operands, status)) {
        return status;
    }
    const std::string& path = operands[0];
    std::vector<PictureActivity> pictures;
    // An estimate needs the header and the path only; the code and the number of jobs go to the
    // decoding branch alone.
    if (estimate) {
        File file;
        MsdHeader header;
        if (!OpenRecording(command, path, file, header, status)) {
            return status;
        }
        if (!header.IsVideo()) {
            return Fail(command, "a sound recording has no pictures");
        }
        pictures = EstimateActivity(path, header);
    } else {
        CommandObserver observer(command);
        std::string reason;
        const PictureRun::End end = MeasureActivity(path, code, jobs, observer, pictures, reason);
        // A run that did not start may give a reason, which becomes the error message. The other
        // unfinished ends return the failure status without a message from here.
        if (end == PictureRun::End::kNotStarted && !reason.empty()) {
            return Fail(command, reason);
        }
        if (end != PictureRun::End::kFinished) {
            return kExitFailure;
        }
    }
    if (bridgeMs > INT32_MAX) {
        return UsageError(command, "--bridge takes a time in milliseconds up to 2147483647");
    }
    // The cast keeps the value because anything above INT32_MAX has already been turned away.
    const std::vector<ActivityStretch> stretches =
        FindStretches(pictures, threshold, static_cast<int32_t>(bridgeMs));
    switch (output) {
        case ActivityOutput::kCsv:
            PrintCsv(pictures, estimate);
            break;
        case ActivityOutput::kJson:
            PrintJsonLines(pictures, estimate);
            break;
        case ActivityOutput::kPng: {
            std::string reason;
            // The recording's own files are passed as the ones to keep intact, so the plot cannot
            // replace its input.
            const bool written = WriteActivityPlot(pngPath, pictures, stretches, threshold,
                                                   RecordingFiles(path), reason);
            // Stands before the test of written so that the caches are released after a failed
            // plot as well.
            ReleaseFontCaches();
            if (!written) {
                return Fail(command, reason);
            }
            break;
        }
        case ActivityOutput::kStretches:
            PrintStretches(pictures, stretches, threshold, bridgeMs);
            break;
    }
    return kExitOk;
}

}  // namespace

// The option string near the end follows the grammar read by Arguments::Parse: "estimate" is a
// flag, "bridge=" takes a value, and "o|output=>" is --output or -o with a value where - claims
// standard output. An option added there is refused as not applying until RunActivity takes it.
// The defaults named in the help are plain text and do not follow the constants.
const Command kActivityCommand = {
    "activity",
    "REC [--threshold T] [--bridge MS] [--csv | --json | -o OUT.png] [--estimate] "
    "[--code DIGITS] [-j N]",
    "measure where the pictures of a recording change",
    "Runs REC at full speed as `frames` does and compares every shown picture with the one\n"
    "shown before it in 16x16 luma blocks: a block has changed when its mean absolute\n"
    "difference is above 8. A picture is active when more than T percent of its blocks\n"
    "changed (--threshold, default 0.25, so that a small object moving counts). Active\n"
    "pictures make a stretch, which goes on over still pictures lasting less than MS ms\n"
    "(--bridge, default 2000, from the first still picture to the next active one; 0 ends\n"
    "a stretch at every still picture); it runs from its first active picture to its last.\n"
    "Without an output option it prints the stretches: first and last picture with their\n"
    "recorded time and capture time, and the picture of the peak.\n"
    "--csv prints one row per presented picture (packet, time_ms, capture, shown,\n"
    "changed_percent, mean_difference), --json one JSON object per line (packet,\n"
    "recordedMs, captureTime, shown, changedPercent, meanDifference; README's key table)\n"
    "-o OUT.png (--output OUT.png; it was named png before) draws the share of changed\n"
    "blocks over the recording as a PNG, the time axis labelled with the capture clock,\n"
    "the stretches shaded; - writes it to standard output.\n"
    "--estimate decodes nothing: the changed share is that of the tiles the difference\n"
    "pictures do not leave as they were (key pictures take their neighbours'), from the\n"
    "packet headers and tile modes alone; the mean difference is left empty. Where the estimate\n"
    "is 0 the picture did not change.\n"
    "-j N (--jobs N) decodes on N worker threads (default: one per CPU the process may use,\n"
    "its affinity mask and cgroup CPU quota; more are allowed but share those CPUs); the\n"
    "figures are the same as with -j 1.\n",
    "estimate threshold= bridge= csv json o|output=> code=< code-file=< j|jobs=",
    RunActivity,
    /*takesCode=*/true,
};

}  // namespace qv::tool
