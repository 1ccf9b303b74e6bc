// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "jobs/TimingRun.h"
#include "tools/Command.h"
#include "tools/CommandObserver.h"
#include "tools/Options.h"
#include "tools/RangeTimes.h"
#include "util/TextEscape.h"

namespace qv::tool {
namespace {

// Measures when the pictures of one recording are shown and prints the figures as text or as one
// JSON object. RunTiming gathers the options into a RangeJob, turns the start and end times into
// milliseconds, and passes the job with the gap factor to MeasureTiming, which fills the summary.
// Nothing is printed until the measurement has succeeded, so a failure leaves only its reason.
bool ParseFactor(const std::string& text, double& factor) {
    char* end = nullptr;
    // Empty text leaves end null and is refused below, and so is "3x", where end stops at the x. A
    // NaN fails both comparisons and an infinity the upper one. The caller's factor is overwritten
    // even when the text is refused.
    factor = text.empty() ? 0 : std::strtod(text.c_str(), &end);
    return end != nullptr && *end == '\0' && factor >= 1.0 && factor <= 1000.0;
}

int RunTiming(const Command& command, Arguments& arguments) {
    int status = kExitOk;
    RangeJob range;
    RangeTimes times;
    std::string factorText;
    double factor = 3.0;
    std::vector<std::string> operands;
    const bool json = arguments.TakeFlag("--json");
    // ParseFactor runs only when the option was given; otherwise the factor stays 3.
    if (arguments.TakeOption("--gap-factor", factorText) && !ParseFactor(factorText, factor)) {
        return UsageError(command, "--gap-factor takes a number from 1 to 1000");
    }
    if (!TakeCodeOption(command, arguments, range.code, status) ||
        !times.Take(command, arguments, true, status) ||
        !TakeJobsOption(command, arguments, range.jobs, status) ||
        !TakeOperandsOrFail(command, arguments, 1, operands, status)) {
        return status;
    }
    range.recording = operands[0];
    // Resolving comes after the operands are taken because it needs the recording's path.
    if (!times.Resolve(command, range.recording, range.startMs, range.endMs, status)) {
        return status;
    }
    CommandObserver observer(command);
    TimingSummary summary;
    std::string reason;
    if (!MeasureTiming(range, factor, observer, summary, reason)) {
        return Fail(command, reason);
    }
    nlohmann::json line = {{"path", range.recording}, {"timing", TimingJson(summary)}};
    // JSON text must be UTF-8, and the replace handler below puts U+FFFD for bytes that are not,
    // where the default handler would throw. That loses the real name, so pathBytes carries it in
    // base64.
    if (!IsUtf8(range.recording)) {
        line["pathBytes"] = Base64(range.recording);
    }
    // An indent of -1 keeps the object on one line; the newline is added for JSON only.
    const std::string text =
        json ? line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n"
             : TimingText(summary);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return kExitOk;
}

}  // namespace

const Command kTimingCommand = {
    "timing",
    "REC [--json] [--gap-factor K] [--start TIME] [--end TIME] [--code DIGITS] [-j N]",
    "the actual timing of the pictures shown: intervals, repeats, gaps, capture clock",
    "Runs the recording at full speed as frames does and looks at the pictures it shows:\n"
    "the intervals between them in recorded time (min, median, max, and each stretch in\n"
    "which the interval stays within 2 ms of the stretch's first), every picture that\n"
    "repeats the one before exactly (the same planes), every interval longer than K times\n"
    "the median (--gap-factor, default 3), every place where the capture clock moves\n"
    "otherwise than the recorded time (by more than a second either way; \"runs backwards\"\n"
    "when it goes back), and how many pictures each whole capture second holds. Pictures\n"
    "are numbered from #1 among those shown, with their recorded times; each list names at\n"
    "most 200 and counts the rest. --json prints one JSON object: recording, timing\n"
    "{pictures, intervalMs {min, median, max}, stretches, repeats, gaps, clockJumps, their\n"
    "counts, gapFactor, perCaptureSecond {seconds, min, median, max}}.\n"
    "Every report (report, export --sha256) carries the same figures. --start and --end\n"
    "take a TIME as msdtool export does (ms, H:MM:SS[.mmm], #PICTURE, a capture time).\n",
    "json gap-factor= code=< code-file=< start= end= j|jobs=",
    RunTiming,
    /*takesCode=*/true,
};

}  // namespace qv::tool
