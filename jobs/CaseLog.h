// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "jobs/Json.h"

namespace qv {

// A file an action read or wrote, as the case log names it.
struct CaseFile {
    std::string path;
    std::string sha256;
    uint64_t size = 0;
    // What it is to the action: "recording", "companion", "output", "list" ...
    std::string role;
};

// One step taken on the evidence, as a line of log.jsonl records it.
struct CaseAction {
    std::string program;  // "msdtool", "quenvista"
    std::string action;   // "case add", "export", "open" ...
    std::vector<CaseFile> inputs;
    Json parameters = Json::object();
    std::vector<CaseFile> outputs;
    std::string result = "ok";
};

// The hash that stands before the first line: no line precedes it.
inline const std::string kCaseChainStart(64, '0');

// The log of a case folder: one JSON object a line, each with the SHA-256 of the line
// before it ("previous", the bytes of that line without its line end), so that a line
// changed, removed or moved breaks the chain at the line after it. log.head holds the
// number of lines and the hash of the last one: a changed or removed last line is found
// too. Appending holds an exclusive lock on log.jsonl, so programs sharing a case add
// whole lines in turn.
std::filesystem::path CaseLogPath(const std::filesystem::path& caseFolder);

// Appends the action as one line: time (UTC), program and version, user, action, inputs,
// parameters, outputs, result. False with a reason when the log cannot be written or its
// last line cannot be read.
bool AppendCaseAction(const std::filesystem::path& caseFolder, const CaseAction& action,
                      std::string& reason);

struct CaseLogCheck {
    bool sound = false;
    // 1-based number of the first line that breaks the chain, 0 when none does.
    size_t brokenLine = 0;
    std::string problem;
    // The lines read, each parsed (a line that is not JSON ends the check).
    std::vector<Json> entries;
};

// Reads the whole log and checks its chain and its head.
CaseLogCheck CheckCaseLog(const std::filesystem::path& caseFolder);

// The SHA-256 and size of a regular file; false when it is not one or cannot be read.
bool HashRegularFile(const std::string& path, CaseFile& file);

// The name of the user running the program (the password database, else $USER, else the
// user id).
std::string CaseUserName();

// "2027-01-04T20:15:19.123Z".
std::string CaseTimeNow();

}  // namespace qv
