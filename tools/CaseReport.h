// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "jobs/CaseFolder.h"
#include "tools/Command.h"

namespace qv::tool {

// The chain of custody of a case as its report shows it.
struct CaseReportData {
    CaseInfo info;
    CaseLogCheck log;
    std::vector<CaseExhibit> exhibits;
    std::vector<std::string> exhibitProblems;
    std::string program;  // "msdtool 0.1.0"
    std::string madeAt;
};

// Reads case.json, checks the log and hashes the exhibits again; false with a reason when
// the folder holds no case.
bool GatherCaseReport(const std::filesystem::path& folder, CaseReportData& data,
                      std::string& reason);

// The clock offsets the logged commands were given (--clock-offset), one line each with
// the log line and the recording they were given for.
std::vector<std::string> CaseClockOffsets(const std::vector<Json>& entries);

// The report as text: the case, the verdict of the check, the exhibits with their hashes,
// every log line with its files, and the exports.
std::string CaseReportText(const CaseReportData& data);

// The same drawn as a PDF with Cairo and Pango: a title page, the exhibits, the log as a
// table and the exports. Written whole or not at all; false with a reason.
bool WriteCaseReportPdf(const CaseReportData& data, const std::string& path, std::string& reason);

// msdtool case report DIR [-o OUT.txt] [--pdf OUT.pdf] [--sign KEY.pem].
int RunCaseReport(const Command& command, Arguments& arguments);

}  // namespace qv::tool
