// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "jobs/CaseLog.h"

namespace qv {

// A case: a folder with case.json (name, examiner, created), exhibits/ (verified copies)
// and log.jsonl. The log's first line is the case's creation and carries the hash of
// case.json; each "case add" line names the exhibits with their hashes, which is what
// case verify checks them against.
struct CaseInfo {
    std::string name;
    std::string examiner;
    std::string created;
};

// Makes the folder (absent or empty), exhibits/, case.json and the log's first line.
bool CreateCase(const std::filesystem::path& folder, const CaseInfo& info,
                const std::string& program, std::string& reason);

// Reads case.json; false with a reason when the folder holds no case.
bool ReadCase(const std::filesystem::path& folder, CaseInfo& info, std::string& reason);

// Hashes each recording and its companions into action.inputs. With copy, each file is
// copied into exhibits/ under its own name, the copy hashed and compared (into
// action.outputs); a mismatch or any failure removes every copy this call made. False with
// a reason; the action is then not logged by the caller as done.
bool AddExhibits(const std::filesystem::path& folder, const std::vector<std::string>& recordings,
                 bool copy, CaseAction& action, std::string& reason);

// One file the case holds as evidence, with the hash it was added with.
struct CaseExhibit {
    CaseFile file;           // path as logged: absolute, or relative to the case (a copy)
    size_t addedAtLine = 0;  // the log line that added it
};

// The exhibits named by the "case add" lines of a checked log.
std::vector<CaseExhibit> CaseExhibits(const std::vector<Json>& entries);

// Hashes every exhibit again and case.json; one line per file that is missing or changed.
std::vector<std::string> CheckExhibits(const std::filesystem::path& folder,
                                       const std::vector<Json>& entries);

}  // namespace qv
