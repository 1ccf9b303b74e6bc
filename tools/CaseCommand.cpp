// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "jobs/CaseFolder.h"
#include "tools/CaseReport.h"
#include "tools/Command.h"

namespace qv::tool {
namespace {

// Both texts are required, and everything is checked before CreateCase is called, so a usage error
// leaves the disk untouched.
int RunInit(const Command& command, Arguments& arguments) {
    CaseInfo info;
    int status = kExitOk;
    std::vector<std::string> operands;
    const bool named = arguments.TakeOption("--name", info.name);
    const bool examined = arguments.TakeOption("--examiner", info.examiner);
    if (!TakeOperandsOrFail(command, arguments, 1, operands, status)) {
        return status;
    }
    // An option that is absent and one given as an empty text are refused alike: --name "" counts
    // as no name.
    if (!named || !examined || info.name.empty() || info.examiner.empty()) {
        return UsageError(command, "case init needs --name and --examiner");
    }
    info.created = CaseTimeNow();
    std::string reason;
    if (!CreateCase(operands[0], info, "msdtool", reason)) {
        return Fail(command, reason);
    }
    std::printf("case %s made in %s\n", info.name.c_str(), operands[0].c_str());
    return kExitOk;
}

// The order matters: read the case, add the exhibits, log the attempt, and only then report
// success or failure. A failed add is therefore logged too.
int RunAdd(const Command& command, Arguments& arguments) {
    const bool copy = arguments.TakeFlag("--copy");
    int status = kExitOk;
    std::vector<std::string> operands;
    // At least two operands: the case folder and one recording. With DIR A B, the folder is DIR
    // and the recordings are A and B.
    if (!TakeOperandListOrFail(command, arguments, 2, operands, status)) {
        return status;
    }
    const std::string folder = operands[0];
    const std::vector<std::string> recordings(operands.begin() + 1, operands.end());
    CaseInfo info;
    std::string reason;
    // Read first, so that a folder holding no case gets neither copies nor a log line.
    if (!ReadCase(folder, info, reason)) {
        return Fail(command, reason);
    }
    CaseAction action;
    action.program = "msdtool";
    action.action = "case add";
    action.parameters = {{"copy", copy}};
    const bool added = AddExhibits(folder, recordings, copy, action, reason);
    if (!added) {
        // A failed add must not claim files in the log. Emptying the list also leaves the removal
        // loop below with nothing to do.
        action.outputs.clear();
        action.result = "failed: " + reason;
    }
    // Kept apart from reason, which still holds why AddExhibits failed and is needed for the
    // message further down.
    std::string logReason;
    if (!AppendCaseAction(folder, action, logReason)) {
        // Copies not logged are no exhibits: a later verify would not know them.
        for (const CaseFile& output : action.outputs) {
            // Output paths are relative to the case folder, so the folder is put in front before
            // removing.
            std::remove((folder + "/" + output.path).c_str());
        }
        return Fail(command, "the case log cannot be written: " + logReason);
    }
    // Reported only now, after the failure has its line in the log.
    if (!added) {
        return Fail(command, reason);
    }
    // With --copy the hashes listed are those of the copies, otherwise those of the recordings
    // where they lie.
    for (const CaseFile& file : copy ? action.outputs : action.inputs) {
        std::printf("%s  %s\n", file.sha256.c_str(), file.path.c_str());
    }
    return kExitOk;
}

// Goes on past the first problem so that one run lists them all: the case description, the log's
// chain and each exhibit are checked separately and joined in the verdict.
int RunVerify(const Command& command, Arguments& arguments) {
    int status = kExitOk;
    std::vector<std::string> operands;
    if (!TakeOperandsOrFail(command, arguments, 1, operands, status)) {
        return status;
    }
    CaseInfo info;
    std::string reason;
    const bool described = ReadCase(operands[0], info, reason);
    // An unreadable description alone does not end the check, because the log can still be
    // examined. Only when the log file is absent as well is there nothing to verify.
    if (!described && !std::filesystem::exists(CaseLogPath(operands[0]))) {
        return Fail(command, reason);
    }
    const CaseLogCheck log = CheckCaseLog(operands[0]);
    // Exhibits are checked against the lines read before any break.
    const std::vector<std::string> changed = CheckExhibits(operands[0], log.entries);
    // Counts the exhibits the log knows, not the files found in the folder, so a missing file
    // still counts here.
    const size_t exhibits = CaseExhibits(log.entries).size();
    if (described) {
        std::printf("case: %s (examiner %s, created %s)\n", info.name.c_str(),
                    info.examiner.c_str(), info.created.c_str());
    } else {
        // reason still holds what ReadCase said; it stands where the name would be.
        std::printf("case: %s\n", reason.c_str());
    }
    if (log.sound) {
        std::printf("log: %zu lines, each follows the one before\n", log.entries.size());
    } else {
        std::printf("log: breaks at line %zu: %s\n", log.brokenLine, log.problem.c_str());
    }
    for (const std::string& problem : changed) {
        std::printf("exhibit %s\n", problem.c_str());
    }
    std::printf("exhibits: %zu files, %zu changed or missing\n", exhibits, changed.size());
    // All three must hold. A readable case with an unbroken log and one missing exhibit is
    // "broken" and exits with kExitFailure.
    const bool sound = described && log.sound && changed.empty();
    std::printf("verdict: %s\n", sound ? "sound" : "broken");
    return sound ? kExitOk : kExitFailure;
}

// The first operand picks the action and is removed from the operands, so each action counts its
// own from the folder on.
int RunCase(const Command& command, Arguments& arguments) {
    std::string action;
    if (!arguments.TakeFirstOperand(action)) {
        return UsageError(command, "missing operand");
    }
    // Set before the action runs, so that a refused option is reported against "case add" or "case
    // init" rather than plain "case".
    arguments.SetContext("case " + action);
    if (action == "init") {
        return RunInit(command, arguments);
    }
    if (action == "add") {
        return RunAdd(command, arguments);
    }
    if (action == "verify") {
        return RunVerify(command, arguments);
    }
    if (action == "report") {
        return RunCaseReport(command, arguments);
    }
    return UsageError(command,
                      "unknown case action \"" + action + "\" (init, add, verify, report)");
}

}  // namespace

// The option string is shared by all actions, so parsing alone accepts --copy with init; it is
// refused later, when RunInit takes its operands with that option still untaken. "-" is allowed
// for -o as standard output but refused for --pdf and --sign, so RunCaseReport tests only the text
// output for "-".
const Command kCaseCommand = {
    "case",
    "init DIR --name N --examiner E | add DIR REC... [--copy] | verify DIR | report DIR "
    "[-o OUT.txt] [--pdf OUT.pdf] [--sign KEY.pem]",
    "keep a case: its exhibits with their hashes and a log of every step taken",
    "A case is a folder with case.json (name, examiner, created), exhibits/ and log.jsonl.\n"
    "init DIR makes it (DIR absent or empty); its log's first line carries case.json's\n"
    "SHA-256.\n"
    "add DIR REC... hashes each recording and its companions (SHA-256) and logs them; with\n"
    "--copy each file is copied into DIR/exhibits/, the copy hashed again and compared:\n"
    "a difference is an error and leaves no copy.\n"
    "Any other command given --case DIR adds one line to the log: its inputs with their\n"
    "SHA-256, its arguments (a security code only as \"code applied\"), the files it wrote\n"
    "with their SHA-256, and its result.\n"
    "Each line of log.jsonl is one JSON object: line (from 1), previous (the SHA-256 of the\n"
    "line before it, 64 zeros for the first), time (UTC, ISO 8601 with ms), program,\n"
    "version, user, action, inputs and outputs ([{path, role, size, sha256}]), parameters,\n"
    "result (\"ok\" or why not). log.head holds the number of lines and the last one's hash.\n"
    "verify DIR checks the chain and says the first line that breaks (a line changed,\n"
    "removed or moved), then hashes every exhibit and case.json again and names each that\n"
    "changed or is missing. Exit status 0 only when all is as written.\n"
    "report DIR prints the chain of custody (the case, the check's verdict, the exhibits\n"
    "with their hashes, every log line with its files, the exports), or writes it to -o\n"
    "OUT.txt; --pdf OUT.pdf also draws it as a PDF (a title page, the exhibits, the log as\n"
    "a table, the clock offsets, the exports). --sign KEY.pem (a PEM private key: Ed25519,\n"
    "or RSA/EC with SHA-256) writes a detached signature of each file beside it (FILE.sig),\n"
    "checked by: openssl pkeyutl -verify -pubin -inkey PUBLIC.pem -rawin -in FILE\n"
    "-sigfile FILE.sig. A report of a sound case adds its line to the log; exit status 0\n"
    "only for a sound case.\n",
    "name= examiner= copy o|output=> pdf=/ sign=/",
    RunCase,
};

}  // namespace qv::tool
