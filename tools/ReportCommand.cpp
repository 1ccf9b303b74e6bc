#include <cstdio>
#include <string>
#include <vector>

#include "tools/Command.h"
#include "tools/Options.h"
#include "tools/ParallelRun.h"
#include "tools/RangeVerify.h"

namespace qv::tool {
namespace {

int RunReport(const Command& command, Arguments& arguments) {
    int status = kExitOk;
    SecurityCode code;
    uint32_t startMs = 0;
    uint32_t endMs = UINT32_MAX;
    bool haveStart = false;
    bool haveEnd = false;
    int jobs = 1;
    std::vector<std::string> operands;
    const bool json = arguments.TakeFlag("--json");
    if (!TakeCodeOption(command, arguments, code, status) ||
        !TakeTimeOption(command, arguments, "--start", startMs, haveStart, status) ||
        !TakeTimeOption(command, arguments, "--end", endMs, haveEnd, status) ||
        !TakeJobsOption(command, arguments, jobs, status) ||
        !TakeOperandsOrFail(command, arguments, 1, operands, status)) {
        return status;
    }
    if (haveStart && haveEnd && endMs < startMs) {
        return UsageError(command, "--end lies before --start");
    }
    RangeReport report;
    if (!BuildRangeReport(command, operands[0], code, startMs, endMs, jobs, report)) {
        return kExitFailure;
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
