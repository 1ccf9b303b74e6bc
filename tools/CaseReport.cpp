// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/CaseReport.h"

#include <cstdio>

#include "engine/RangeReport.h"
#include "generated/Version.h"
#include "tools/DetachedSignature.h"
#include "util/AtomicFile.h"

namespace qv::tool {
namespace {

// Fields missing from a log entry print as "?" or 0, so a report can still be made from an
// incomplete line.
std::string FileLine(const Json& file) {
    return file.value("sha256", "?") + "  " + std::to_string(file.value("size", uint64_t{0})) +
           " bytes  " + file.value("path", "?") + " (" + file.value("role", "?") + ")";
}

// An export that wrote nothing does not count. Because this requires a non-empty "outputs",
// CaseReportText may index that key directly.
bool IsExport(const Json& entry) {
    return entry.value("action", "") == "export" && !entry.value("outputs", Json::array()).empty();
}

}  // namespace

// Offsets have no field of their own in the log; they are recovered from the logged arguments of
// each command. One entry can give several lines, one for each offset that parses.
std::vector<std::string> CaseClockOffsets(const std::vector<Json>& entries) {
    std::vector<std::string> lines;
    for (const Json& entry : entries) {
        const Json parameters = entry.value("parameters", Json::object());
        const Json words = parameters.value("arguments", Json::array());
        std::string recording;
        for (const Json& input : entry.value("inputs", Json::array())) {
            // The first input with the role "recording" is named for all offsets of the entry;
            // later recordings are passed over.
            if (input.is_object() && input.value("role", "") == "recording" && recording.empty()) {
                recording =
                    input.value("path", "") + " (SHA-256 " + input.value("sha256", "") + ")";
            }
        }
        for (size_t i = 0; i < words.size(); ++i) {
            // A word that is not a string is treated as empty, which matches neither spelling of
            // the option.
            const std::string word = words[i].is_string() ? words[i].get<std::string>() : "";
            std::string spec;
            if (word == "--clock-offset" && i + 1 < words.size() && words[i + 1].is_string()) {
                // Moves on to the value as well, so the value is not examined as an option on the
                // next turn.
                spec = words[++i].get<std::string>();
            } else if (word.starts_with("--clock-offset=")) {
                // 15 is the length of "--clock-offset=", so only what follows the "=" is left.
                spec = word.substr(15);
            } else {
                continue;
            }
            const std::optional<ClockOffsetEntry> offset = ParseClockOffsetSpec(spec);
            // A value that does not parse is dropped without a message; the argument itself still
            // shows in the report's log section.
            if (!offset) {
                continue;
            }
            lines.push_back("line " + std::to_string(entry.value("line", uint64_t{0})) + " (" +
                            entry.value("action", "") + ", " + entry.value("user", "") + " at " +
                            entry.value("time", "") + "): at " +
                            std::to_string(offset->recordedMs) + " ms " +
                            OffsetText(offset->offsetMs) +
                            (offset->reference.empty() ? "" : " (" + offset->reference + ")") +
                            (recording.empty() ? "" : " for " + recording));
        }
    }
    return lines;
}

// Collects everything once, so that the text and the PDF show the same findings and the same time.
// Unlike RunVerify, it gives up when the case description cannot be read.
bool GatherCaseReport(const std::filesystem::path& folder, CaseReportData& data,
                      std::string& reason) {
    if (!ReadCase(folder, data.info, reason)) {
        return false;
    }
    data.log = CheckCaseLog(folder);
    // Exhibits and their problems both come from the log's entries, so the log has to be checked
    // first.
    data.exhibits = CaseExhibits(data.log.entries);
    data.exhibitProblems = CheckExhibits(folder, data.log.entries);
    data.program = std::string("msdtool ") + kVersion;
    data.madeAt = UtcNow();
    return true;
}

// Only formats what GatherCaseReport found: no file is read and nothing is checked again. The
// order is the case and verdict, exhibits, log, clock offsets, exports.
std::string CaseReportText(const CaseReportData& data) {
    std::string text = "case: " + data.info.name + "\n";
    text += "examiner: " + data.info.examiner + "\n";
    text += "created: " + data.info.created + "\n";
    text += "report: " + data.madeAt + " by " + data.program + "\n";
    text += data.log.sound ? "log: " + std::to_string(data.log.entries.size()) +
                                 " lines, each follows the one before\n"
                           : "log: breaks at line " + std::to_string(data.log.brokenLine) + ": " +
                                 data.log.problem + "\n";
    for (const std::string& problem : data.exhibitProblems) {
        text += "exhibit " + problem + "\n";
    }
    // The same test decides the exit status in RunCaseReport; the two must stay in step, or the
    // printed verdict and the status would disagree.
    text += "verdict: " +
            std::string(data.log.sound && data.exhibitProblems.empty() ? "sound" : "broken") +
            "\n\nexhibits:\n";
    for (const CaseExhibit& exhibit : data.exhibits) {
        text += "  " + exhibit.file.sha256 + "  " + std::to_string(exhibit.file.size) + " bytes  " +
                exhibit.file.path + " (" + exhibit.file.role + ", line " +
                std::to_string(exhibit.addedAtLine) + ")\n";
    }
    text += "\nlog:\n";
    for (const Json& entry : data.log.entries) {
        text += "  " + std::to_string(entry.value("line", uint64_t{0})) + "  " +
                entry.value("time", "") + "  " + entry.value("user", "") + "  " +
                entry.value("program", "") + " " + entry.value("version", "") + "  " +
                entry.value("action", "") + "  " + entry.value("result", "") + "\n";
        const Json parameters = entry.value("parameters", Json::object());
        // Tested first because parameters is const, and indexing a const object needs the key to
        // exist. An entry without arguments gets no such line.
        if (parameters.contains("arguments")) {
            std::string words;
            for (const Json& word : parameters["arguments"]) {
                // Words are joined by single spaces without quotes, so an argument that itself
                // holds a space reads like two.
                words +=
                    (words.empty() ? "" : " ") + (word.is_string() ? word.get<std::string>() : "");
            }
            text += "      arguments: " + words + "\n";
        }
        for (const char* kind : {"inputs", "outputs"}) {
            for (const Json& file : entry.value(kind, Json::array())) {
                text += std::string("      ") + (kind[0] == 'i' ? "in:  " : "out: ") +
                        FileLine(file) + "\n";
            }
        }
    }
    const std::vector<std::string> offsets = CaseClockOffsets(data.log.entries);
    text += "\nclock offsets:" + std::string(offsets.empty() ? " none recorded" : "") + "\n";
    for (const std::string& line : offsets) {
        text += "  " + line + "\n";
    }
    text += "\nexports:\n";
    // Goes through the log a second time to gather the exported files in one place; they also
    // appear under their own entries above.
    for (const Json& entry : data.log.entries) {
        if (IsExport(entry)) {
            for (const Json& file : entry["outputs"]) {
                text += "  line " + std::to_string(entry.value("line", uint64_t{0})) + ": " +
                        FileLine(file) + "\n";
            }
        }
    }
    return text;
}

// Works in a fixed order: gather, write the text, write the PDF, sign, hash the results, log. A
// failure on the way returns at once, leaving the files already written in place and no line in
// the log.
int RunCaseReport(const Command& command, Arguments& arguments) {
    std::string textOut;
    std::string pdfOut;
    std::string key;
    const bool toText = arguments.TakeOption("--output", textOut);
    const bool toPdf = arguments.TakeOption("--pdf", pdfOut);
    const bool sign = arguments.TakeOption("--sign", key);
    int status = kExitOk;
    std::vector<std::string> operands;
    if (!TakeOperandsOrFail(command, arguments, 1, operands, status)) {
        return status;
    }
    // A signature needs a file to sit beside. "--sign K -o -" is refused, while "--sign K --pdf P"
    // passes: the text goes to stdout unsigned and only P is signed.
    if (sign && (!toText || textOut == "-") && !toPdf) {
        return UsageError(command, "--sign signs a file: give -o OUT.txt or --pdf OUT.pdf");
    }
    CaseReportData data;
    std::string reason;
    if (!GatherCaseReport(operands[0], data, reason)) {
        return Fail(command, reason);
    }
    const std::string text = CaseReportText(data);
    CaseAction action;
    action.program = "msdtool";
    action.action = "case report";
    std::vector<std::string> written;
    // Without -o, and with "-o -", the text goes to stdout; this holds even when --pdf is given.
    if (toText && textOut != "-") {
        if (!WriteWholeFile(textOut, text, {}, reason)) {
            return Fail(command, reason);
        }
        written.push_back(textOut);
    } else {
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    if (toPdf) {
        if (!WriteCaseReportPdf(data, pdfOut, reason)) {
            return Fail(command, reason);
        }
        written.push_back(pdfOut);
    }
    if (sign) {
        // The count is fixed before the loop because the loop appends to the same list. With a
        // text and a PDF, made is 2 and the list grows to 4; testing the live size would go on to
        // sign the signatures.
        for (size_t i = 0, made = written.size(); i < made; ++i) {
            if (!SignFile(key, written[i], written[i] + ".sig", reason)) {
                return Fail(command, reason);
            }
            written.push_back(written[i] + ".sig");
        }
        action.parameters["signed"] = true;
    }
    // Runs after signing, so the .sig files are hashed and logged as outputs along with the
    // reports.
    for (const std::string& path : written) {
        CaseFile file;
        if (HashRegularFile(path, file)) {
            file.role = "report";
            action.outputs.push_back(file);
        }
    }
    // A report of a broken case still is one, and says so; it adds no line to that log.
    if (data.log.sound && !AppendCaseAction(operands[0], action, reason)) {
        return Fail(command, "the case log cannot be written: " + reason);
    }
    // Stricter than the condition for logging: changed or missing exhibits also give kExitFailure,
    // although the report was written.
    return data.log.sound && data.exhibitProblems.empty() ? kExitOk : kExitFailure;
}

}  // namespace qv::tool
