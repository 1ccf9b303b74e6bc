#include <cstdio>
#include <string>
#include <vector>

#include "jobs/RangeVerify.h"
#include "tools/Command.h"
#include "tools/CommandObserver.h"
#include "tools/Options.h"

namespace qv::tool {
namespace {

int RunReport(const Command& command, Arguments& arguments) {
    int status = kExitOk;
    RangeJob range;
    bool haveStart = false;
    bool haveEnd = false;
    std::vector<std::string> operands;
    const bool json = arguments.TakeFlag("--json");
    if (!TakeCodeOption(command, arguments, range.code, status) ||
        !TakeTimeOption(command, arguments, "--start", range.startMs, haveStart, status) ||
        !TakeTimeOption(command, arguments, "--end", range.endMs, haveEnd, status) ||
        !TakeJobsOption(command, arguments, range.jobs, status) ||
        !TakeOperandsOrFail(command, arguments, 1, operands, status)) {
        return status;
    }
    if (haveStart && haveEnd && range.endMs < range.startMs) {
        return UsageError(command, "--end lies before --start");
    }
    range.recording = operands[0];
    CommandObserver observer(command);
    RangeReport report;
    std::string reason;
    if (!BuildRangeReport(range, "msdtool", observer, report, reason)) {
        return Fail(command, reason);
    }
    const std::string text = json ? RangeReportJson(report) : RangeReportText(report);
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
        return Fail(command, "standard output cannot be written");
    }
    return kExitOk;
}

}  // namespace

const Command kReportCommand = {
    "report",
    "REC [--start MS] [--end MS] [--json] [--code DIGITS] [-j N]",
    "Print the report an export with --sha256 writes, without exporting.",
    "The report names the recording (path, size in bytes, SHA-256), the range from --start\n"
    "to --end (recorded times in ms, default the whole recording) as the pictures a run\n"
    "presents in it (numbers from #1, recorded times, capture times), the verify result of\n"
    "the range (every picture or audio section decoded as verify decodes it, each that is\n"
    "not shown or not whole a problem line), the program and its version, and the time it\n"
    "was made (UTC, ISO 8601). Lines \"name: value\"; --json prints one JSON object with\n"
    "recording {path, size, sha256}, range {startMs, endMs (null: the end), pictures,\n"
    "firstPicture, lastPicture, firstTimeMs, lastTimeMs, firstCapture, lastCapture},\n"
    "verify {verdict, pictures and picturesShown or audioSections and audioSectionsWhole,\n"
    "problems}, program and madeAt.\n\n"
    "Exit status 0 when the report was printed (whatever the verdict), 1 when the recording\n"
    "cannot be read, 2 on a usage error.\n",
    RunReport,
};

}  // namespace qv::tool
