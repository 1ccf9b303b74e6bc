// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <string>
#include <vector>

#include "jobs/RangeVerify.h"
#include "tools/Command.h"
#include "tools/CommandObserver.h"
#include "tools/Options.h"
#include "tools/RangeTimes.h"
#include "tools/RecordingList.h"

namespace qv::tool {
namespace {

// Written at once, so the reports of processes sharing one output stay whole.
bool Print(const std::string& text) {
    // The flush is part of the test, as fwrite may only fill the buffer and a full disk would show
    // up later.
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
           std::fflush(stdout) == 0;
}

// The report of the range of one recording; unreadable, that is said on stderr and, in
// JSON, as a line of its own. The exit status as verify gives it: 0 only for a range that
// decodes whole.
int ReportOne(const Command& command, const RangeJob& range, bool json) {
    CommandObserver observer(command);
    RangeReport report;
    std::string reason;
    // On failure only reason is used; the report is left alone.
    if (!BuildRangeReport(range, "msdtool", observer, report, reason)) {
        Fail(command, reason);
        // A recording whose report cannot be built still gets its line on standard output with
        // --json. The status is a failure whether or not that line could be written.
        if (json && !Print(UnreadableReportJson(range.recording, reason))) {
            return Fail(command, "standard output cannot be written");
        }
        return kExitFailure;
    }
    if (!Print(json ? RangeReportJson(report) : RangeReportText(report))) {
        return Fail(command, "standard output cannot be written");
    }
    // The report is already printed at this point, so an unsound verdict changes the exit status
    // and nothing else.
    return report.verdict.Sound() ? kExitOk : kExitFailure;
}

// Takes the options once, then handles the recordings one at a time: Resolve finds the times,
// ReportOne prints the report. A recording that fails is remembered in status and the loop goes
// on; status is not set back to kExitOk, so a later sound recording cannot hide an earlier
// failure.
int RunReport(const Command& command, Arguments& arguments) {
    int status = kExitOk;
    RangeJob range;
    RangeTimes times;
    RecordingList paths;
    const bool json = arguments.TakeFlag("--json");
    // The || chain stops at the first option that is refused, and status is then the one that
    // option set. paths.Take stands last because it takes what is left as operands.
    if (!TakeCodeOption(command, arguments, range.code, status) ||
        !times.Take(command, arguments, true, status) ||
        !TakeJobsOption(command, arguments, range.jobs, status) ||
        !TakeClockOffsets(command, arguments, range.clockOffsets, status) ||
        !paths.Take(command, arguments, status)) {
        return status;
    }
    // Holds what all recordings share: code, jobs, clock offsets and the default range. Each turn
    // starts from a copy, so Resolve, which writes only the times that were given, leaves the
    // others at their defaults.
    const RangeJob asked = range;
    for (std::string path; paths.Next(path);) {
        // Picture numbers and capture times are each recording's own.
        range = asked;
        range.recording = path;
        // Kept apart from status, which carries the result over all recordings, so that the kind
        // of this one error can be looked at.
        int resolved = kExitOk;
        if (!times.Resolve(command, path, range.startMs, range.endMs, resolved)) {
            // A usage error such as --start 5000 --end 4000 lies in the command line and not in
            // the recording, so it ends the run. Other errors, such as a picture number this
            // recording does not have, skip to the next path.
            if (resolved == kExitUsage) {
                return resolved;
            }
            status = kExitFailure;
            continue;
        }
        // A failure to write standard output also comes back this way, so the loop still tries the
        // remaining recordings.
        if (ReportOne(command, range, json) != kExitOk) {
            status = kExitFailure;
        }
    }
    // Next returns false both at the end and at a line it cannot read, so Problem tells which it
    // was. A list that broke off fails the command even if every report before it was sound.
    return paths.Problem().empty() ? status : Fail(command, paths.Problem());
}

}  // namespace

// Ties the name "report" to RunReport. The usage line, the help and the option string are plain
// text, so an option added to or removed from RunReport has to be changed in them by hand.
const Command kReportCommand = {
    "report",
    "REC... [--from-list FILE] [--start TIME] [--end TIME] [--json] [--code DIGITS] [-j N] "
    "[--clock-offset MS:OFFSET[:REF]]...",
    "Print the report an export with --sha256 writes, without exporting.",
    "The report names the recording (path, size in bytes, SHA-256), the range from --start\n"
    "to --end (recorded times in ms, or any TIME of msdtool export --help, found on each\n"
    "recording; default the whole recording) as the pictures a run\n"
    "presents in it (numbers from #1, recorded times, capture times), the verify result of\n"
    "the range (every picture or audio section decoded as verify decodes it, each that is\n"
    "not shown or not whole a problem line, after the problems verify finds in the files:\n"
    "header, packets, companions, start times), the program and its version, and the time\n"
    "it was made (UTC, ISO 8601). Lines \"name: value\"; --json prints one JSON object with\n"
    "recording {path (pathBytes too when it is not UTF-8), size, sha256}, range {startMs, endMs "
    "(null: the end), pictures,\n"
    "firstPicture, lastPicture, firstTimeMs, lastTimeMs, firstCapture, lastCapture},\n"
    "verify {verdict, pictures and picturesShown or audioSections and audioSectionsWhole,\n"
    "problems}, program and madeAt, all on one line.\n\n"
    "--clock-offset MS:OFFSET[:REFERENCE] (repeatable) says how far the recorder's clock was\n"
    "behind a reference at recorded time MS (OFFSET in seconds with its sign: +110, -3.5);\n"
    "the report then lists the entries (clockOffsets in JSON) and gives corrected times\n"
    "(capture time plus the offset; between two entries it changes linearly in recorded\n"
    "time) beside the capture times, which stay as recorded.\n\n"
    "Many recordings: give several, or --from-list FILE with one path a line (\"-\" reads\n"
    "standard input; read as verify reads it); each report follows the one before, and with --json "
    "each is one\n"
    "line (JSON Lines). A recording that cannot be read is said on stderr, and with --json\n"
    "as a line whose verify verdict is \"unreadable\" with its reason.\n\n"
    "-j N (--jobs N) decodes on N worker threads (default: one per CPU the process may use,\n"
    "its affinity mask and cgroup CPU quota; more are allowed but share those CPUs); the\n"
    "report is the same as with -j 1.\n\n"
    "Exit status 0 when every recording is sound (verify finds nothing in its files and its\n"
    "range decodes whole), 1 when a problem was found or a recording cannot be read, 2 on a\n"
    "usage error. For the whole recording that is verify's exit status.\n",
    "json code=< code-file=< start= end= j|jobs= clock-offset=* from-list=<",
    RunReport,
};

}  // namespace qv::tool
