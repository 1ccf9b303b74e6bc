// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <string>
#include <vector>

#include "generated/Version.h"
#include "tools/CaseRecord.h"
#include "tools/Command.h"
#include "tools/InterruptCleanup.h"
#include "tools/StandardOutput.h"
#include "util/PartialOutputs.h"
#include "util/TextEscape.h"

namespace qv::tool {
namespace {

// Run finds a command by its name here, and the overview lists them in this order. A new command
// needs its entry here to be reachable.
const Command* const kCommands[] = {&kInfoCommand,     &kVerifyCommand,   &kFramesCommand,
                                    &kAudioCommand,    &kExportCommand,   &kReportCommand,
                                    &kActivityCommand, &kTimingCommand,   &kWriteCommand,
                                    &kCaseCommand,     &kSelftestCommand, &kThumbnailCommand};

// Goes to standard error when no command was given and to standard output when help was asked for.
void PrintOverview(std::FILE* out) {
    std::fprintf(out,
                 "usage: msdtool COMMAND ARGUMENTS...  (msdtool COMMAND --help for more)\n"
                 "       msdtool --help | --version\n\n");
    for (const Command* command : kCommands) {
        std::fprintf(out, "  msdtool %s %s\n      %s\n", command->name, command->usage,
                     command->summary);
    }
    std::fprintf(
        out,
        "\nOptions come before or after the operands, as --name VALUE, --name=VALUE or, for a\n"
        "short one, -x VALUE or -xVALUE; -- ends the options (msdtool info -- -a.msd). Names\n"
        "are written whole. An option given twice is refused (only --clock-offset and\n"
        "--capture-jump repeat), as is one that does not apply to what is asked. For a file\n"
        "read, - is standard input where the command's help says so (--code -, --code-file\n"
        "-, --from-list -, --y4m -, --wav -, --rgb -), and for a file written, standard\n"
        "output (export REC - --format F, audio -o -, activity -o -, case report -o -);\n"
        "a recording, a folder or a key is never -.\n"
        "\nA command ended by SIGINT, SIGTERM or SIGHUP removes the files it has written\n"
        "so far and ends by that signal (exit status 130, 143, 129 in a shell).\n"
        "Every command but case takes --case DIR: it then adds a line to that case's log\n"
        "(msdtool case --help).\n");
}

void PrintHelp(const Command& command) {
    std::printf("usage: msdtool %s %s\n%s\n\n%s", command.name, command.usage, command.summary,
                command.details);
    if (command.takesCode) {
        std::printf(
            "\nThe security code: --code-file FILE reads it from the first line of FILE, and\n"
            "--code - from standard input (without echo on a terminal). These are the safe\n"
            "forms: --code DIGITS shows the code to every user of the machine (in the process\n"
            "list) and leaves it in the shell's history.\n");
    }
}

// A command whose output did not all reach standard output has failed, whatever it did.
int WithOutputClosed(const Command& command, int status) {
    std::string reason;
    // Buffered output may fail only when it is flushed, so the command's status stands only if the
    // close succeeds.
    return CloseStandardOutput(reason) ? status : Fail(command, reason);
}

// Answers the general options first, then looks the name up in kCommands. For a command the order
// is: parse, help, case record, run, settle the written files, complete the record, close the
// output. Unknown names and a missing command end with the usage status.
int Run(int argc, char** argv) {
    if (argc < 2) {
        PrintOverview(stderr);
        return kExitUsage;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        PrintOverview(stdout);
        return kExitOk;
    }
    if (name == "--version") {
        std::printf("msdtool %s\n", kVersion);
        return kExitOk;
    }
    for (const Command* command : kCommands) {
        if (name == command->name) {
            // Skips the program's and the command's names. argc is at least 2 here, so the range
            // is valid, and empty for a bare command.
            Arguments arguments(std::vector<std::string>(argv + 2, argv + argc));
            WatchStandardOutput();
            // Help is added to every command's own options, and --case to all but the case command
            // itself.
            std::string options = std::string(command->options) + " h|help";
            if (command != &kCaseCommand) {
                options += " case=/";
            }
            std::string reason;
            if (!arguments.Parse(options, reason)) {
                return UsageError(*command, reason);
            }
            // Answered before the case record is taken, so asking for help neither runs the
            // command nor touches a case.
            if (arguments.TakeFlag("--help")) {
                PrintHelp(*command);
                return kExitOk;
            }
            arguments.SetContext(command->name);
            CaseRecord caseRecord;
            int status = kExitOk;
            // When Take refuses, the command is not run and the status handed to Take becomes the
            // exit status.
            if (command != &kCaseCommand && !caseRecord.Take(*command, arguments, status)) {
                return status;
            }
            if (caseRecord.Active()) {
                caseRecord.Before(*command, arguments.Words());
            }
            // Has to precede the run, so that a signal during the command finds the removal in
            // place.
            RemovePartialOutputsOnSignals();
            status = command->run(*command, arguments);
            // The command has ended: what it left is its result (a failure has cleaned up
            // after itself).
            std::vector<std::string> written;
            {
                // One hold spans both calls, so the files listed for the record are the same ones
                // that are kept. The inner block releases it before the record is completed.
                const PartialOutputs::Lock held = PartialOutputs::Hold();
                written = PartialOutputs::Noted(held);
                PartialOutputs::KeepAll(held);
            }
            // After is called for failed commands too. If it fails, a success becomes a failure,
            // but a command's own failure status is left as it is.
            if (caseRecord.Active() && !caseRecord.After(*command, status, written) &&
                status == kExitOk) {
                status = kExitFailure;
            }
            return WithOutputClosed(*command, status);
        }
    }
    // The name is whatever was typed, so it is escaped before it reaches the terminal.
    std::fprintf(stderr, "msdtool: unknown command \"%s\" (msdtool --help lists them)\n",
                 EscapedForText(name).c_str());
    return kExitUsage;
}

}  // namespace
}  // namespace qv::tool

int main(int argc, char** argv) {
    return qv::tool::Run(argc, argv);
}
