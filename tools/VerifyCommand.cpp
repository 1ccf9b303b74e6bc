// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <string>
#include <vector>

#include "jobs/RecordingVerify.h"
#include "tools/Command.h"
#include "tools/CommandObserver.h"
#include "tools/Options.h"
#include "tools/RecordingList.h"
#include "tools/StandardOutput.h"

namespace qv::tool {
namespace {

// Checks recordings one after the other and reports what is found in each. RunVerify takes the
// options, then draws paths from a RecordingList and hands each, with a report of its own, to
// VerifyRecording. The code, the job count and the observer are shared by the whole run. A
// recording that fails does not stop the ones after it; it only changes the exit status, and a
// problem with the list itself is looked at once the loop has ended.
int RunVerify(const Command& command, Arguments& arguments) {
    RecordingList paths;
    // Goes from kExitOk to kExitFailure at most once in the loop and never back: if the second of
    // three recordings fails, the third cannot restore success.
    int status = kExitOk;
    SecurityCode code;
    int jobs = 1;
    const bool json = arguments.TakeFlag("--json");
    // The chain stops at the first part that fails, and status then holds the exit status to
    // return. The paths come last, after the options have been taken out of the arguments.
    if (!TakeCodeOption(command, arguments, code, status) ||
        !TakeJobsOption(command, arguments, jobs, status) ||
        !paths.Take(command, arguments, status)) {
        return status;
    }
    const VerifyReport::Form form =
        json ? VerifyReport::Form::kJsonLine : VerifyReport::Form::kText;
    CommandObserver observer(command);
    // Next fills path and returns false when there is nothing more to check, whether the list
    // ended or broke off.
    for (std::string path; paths.Next(path);) {
        // A new report for each recording, so that problems counted for one do not carry over to
        // the next.
        VerifyReport report(form, path, PrintToStandardOutput);
        if (!VerifyRecording(path, code, jobs, observer, report)) {
            status = kExitFailure;
        }
    }
    // The loop ends the same way for a finished and a broken list, so Problem() has to tell them
    // apart. Recordings checked before the break have already been reported, and Fail's result
    // then takes the place of status.
    return paths.Problem().empty() ? status : Fail(command, paths.Problem());
}

}  // namespace

const Command kVerifyCommand = {
    "verify",
    "REC... [--from-list FILE] [--json] [--code DIGITS] [-j N]",
    "Walk the whole recording and its companions, decode every picture and every audio "
    "section, and report every problem with its offset.",
    "Each problem is one line FILE@OFFSET: TEXT, where FILE is msd, hdp or ktp; the last line\n"
    "says ok or how many problems were found. Checked: the header (magic, contentFlags,\n"
    "resolution code, setupOffset, the revision when companions exist), every setup and main\n"
    "packet (tag, size, sections within the packet and the file, frameResolution), the counts\n"
    "against the file, and every hdp and ktp record against the packets.\n"
    "Then the recording is played through at full speed as the player would (under --code,\n"
    "the security code of a protected recording): every picture that cannot be shown is a\n"
    "problem with its reason (no code tables in force yet, no reference picture decoded\n"
    "yet, another security code, damaged payload), and so is every audio section that\n"
    "yields no sound or does not decode in part. A line \"decoded: ...\" sums up.\n"
    "Every time a user can pick (each main packet's, and durationMs at the end of the time\n"
    "bar) must start a run of the player in the index mode it uses, and a recording the\n"
    "player plays as sound (the audio bit of contentFlags) must hold no pictures.\n\n"
    "Pictures and sound are decoded on -j N worker threads (--jobs N; default one per CPU\n"
    "the process may use, its affinity mask and cgroup CPU quota; more are allowed but\n"
    "share those CPUs), each running a stretch of the recording from a key picture, or\n"
    "for sound from a change of its rate (a recording with one rate all through is one\n"
    "stretch); the report is the same as with -j 1, which is one run.\n\n"
    "Many recordings: give several, or --from-list FILE with one path a line (\"-\" reads\n"
    "standard input; a CR before the LF is dropped, empty lines are skipped, a line longer\n"
    "than 4095 bytes or holding a NUL byte ends the list with an error naming its number);\n"
    "they are checked one after the other as the list is read. --json prints one JSON\n"
    "object a line per recording instead (JSON Lines): path (and pathBytes, its bytes in\n"
    "base64, when it is not UTF-8), size, verdict (\"ok\", \"problems\" or \"unreadable\"\n"
    "with its reason), problemCount, counts (pictureCount and shownPictureCount, or\n"
    "audioSectionCount and wholeAudioSectionCount), notes and firstProblems (the first\n"
    "ten, each with file, offset and text); README's table has every key. Text shows control "
    "characters in a path as escapes\n"
    "(\\n, \\033, ...), as ls -b does.\n\n"
    "Exit status 0 when every recording is clean and everything decodes, 1 when a problem\n"
    "was found or a file cannot be read, 2 on a usage error.\n",
    "json code=< code-file=< j|jobs= from-list=<",
    RunVerify,
    /*takesCode=*/true,
};

}  // namespace qv::tool
