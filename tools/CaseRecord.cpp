// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/CaseRecord.h"

#include <algorithm>
#include <filesystem>

#include "container/MsdHeader.h"
#include "jobs/CaseFolder.h"
#include "jobs/RecordingFiles.h"

namespace qv::tool {
namespace fs = std::filesystem;
namespace {

// Stands in the log where the code or its file name stood, so a reader sees that a code was used
// but not which.
constexpr const char* kCodeApplied = "(code applied)";

// Every option that gives a security code or names its file, the sound's included.
constexpr const char* kCodeOptions[] = {"--code", "--code-file", "--sound-code",
                                        "--sound-code-file"};

// Matches the whole word only, so the value is in the next word; the form with "=" is left to
// IsAttachedCodeOption.
bool IsCodeOption(const std::string& word) {
    return std::any_of(std::begin(kCodeOptions), std::end(kCodeOptions),
                       [&](const char* name) { return word == name; });
}

// "--code=DIGITS" and the like.
bool IsAttachedCodeOption(const std::string& word) {
    // The "=" is part of the comparison, so "--code-file=X" matches its own name and not "--code".
    return std::any_of(std::begin(kCodeOptions), std::end(kCodeOptions),
                       [&](const char* name) { return word.starts_with(std::string(name) + "="); });
}

// Only the text of the path is tidied: /a/b/../c becomes /a/c, and symbolic links are not
// resolved. If the absolute path cannot be formed, the path is kept as given.
std::string Absolute(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

// The file a word names, with its companions when it is a recording.
void AddInputs(const std::string& word, std::vector<CaseFile>& inputs) {
    CaseFile file;
    // A word that cannot be hashed as a file is silently no input. This lets Before offer flags,
    // numbers and names alike without knowing what each word means.
    if (!HashRegularFile(word, file)) {
        return;
    }
    file.path = Absolute(word);
    // Compared by absolute path, so "x" and "./x" give one entry.
    for (const CaseFile& known : inputs) {
        if (known.path == file.path) {
            return;
        }
    }
    File opened;
    MsdHeader header;
    std::string reason;
    // The role depends on whether the header can be read as a recording's, not on the file's
    // extension.
    const bool recording = ReadRecordingHeader(word, opened, header, reason);
    file.role = recording ? "recording" : "file";
    inputs.push_back(file);
    if (!recording) {
        return;
    }
    const Companions companions = FindCompanions(word);
    for (const auto& [path, present] :
         {std::pair(companions.hdpPath, companions.hdp), {companions.ktpPath, companions.ktp}}) {
        CaseFile companion;
        if (present && HashRegularFile(path, companion)) {
            companion.path = Absolute(path);
            companion.role = "companion";
            inputs.push_back(companion);
        }
    }
}

}  // namespace

// Both spellings are covered: "--code 1234" becomes "--code" and "(code applied)", and
// "--code=1234" becomes "--code=(code applied)". All other words pass unchanged and in order.
std::vector<std::string> LoggedArguments(const std::vector<std::string>& words, bool& codeApplied) {
    std::vector<std::string> logged;
    codeApplied = false;
    for (size_t index = 0; index < words.size(); ++index) {
        const std::string& word = words[index];
        if (IsCodeOption(word)) {
            logged.push_back(word);
            // A code option that is the last word has no value to replace. Otherwise the extra
            // step skips the value, so it is neither copied nor looked at as an option.
            if (index + 1 < words.size()) {
                logged.push_back(kCodeApplied);
                ++index;
            }
            codeApplied = true;
        } else if (IsAttachedCodeOption(word)) {
            logged.push_back(word.substr(0, word.find('=') + 1) + kCodeApplied);
            codeApplied = true;
        } else {
            logged.push_back(word);
        }
    }
    return logged;
}

// Returns true both with and without --case; Active() tells them apart by whether folder was set.
// The calls go Take, Before, the command itself, then After.
bool CaseRecord::Take(const Command& command, Arguments& arguments, int& exitStatus) {
    std::string given;
    if (!arguments.TakeOption("--case", given)) {
        return true;
    }
    CaseInfo info;
    std::string reason;
    // An empty value is refused before ReadCase is tried, because an empty folder would make the
    // record look inactive.
    if (given.empty() || !ReadCase(given, info, reason)) {
        exitStatus = UsageError(command, given.empty() ? "--case takes a case folder" : reason);
        return false;
    }
    // Set only once the case has been read, so an active record has a folder that held a case at
    // that moment.
    folder = given;
    return true;
}

void CaseRecord::Before(const Command& command, const std::vector<std::string>& words) {
    action.program = "msdtool";
    action.action = command.name;
    bool codeApplied = false;
    const std::vector<std::string> logged = LoggedArguments(words, codeApplied);
    action.parameters = {{"arguments", logged}};
    if (codeApplied) {
        action.parameters["code"] = "applied";
    }
    std::error_code error;
    // Arguments are logged as typed, so relative names among them can be understood only with this
    // folder. The error_code form gives an empty path instead of throwing.
    action.parameters["folder"] = fs::current_path(error).string();
    for (size_t index = 0; index < words.size(); ++index) {
        if (IsCodeOption(words[index])) {
            ++index;  // the code file is never hashed: its hash would give the code away
        } else if (!IsAttachedCodeOption(words[index])) {
            // An existing file that is about to be overwritten is hashed here too, since its name
            // is just another word; After drops it again.
            AddInputs(words[index], action.inputs);
        }
    }
}

// Hashes what was written, settles the result and appends the one line. It runs for failed
// commands as well, so status 2 is logged as "failed (exit status 2)".
bool CaseRecord::After(const Command& command, int status,
                       const std::vector<std::string>& written) {
    for (const std::string& path : written) {
        CaseFile output;
        // A path that cannot be hashed is left out, so the log lists only outputs that were there
        // to read after the run.
        if (HashRegularFile(path, output)) {
            output.path = Absolute(path);
            output.role = "output";
            action.outputs.push_back(output);
        }
    }
    // A file the command replaced was no input of it.
    std::erase_if(action.inputs, [&](const CaseFile& input) {
        return std::any_of(action.outputs.begin(), action.outputs.end(),
                           [&](const CaseFile& output) { return output.path == input.path; });
    });
    action.result =
        status == kExitOk ? "ok" : "failed (exit status " + std::to_string(status) + ")";
    std::string reason;
    // The command's own work is already done at this point, so the caller learns of a log failure
    // only through the false returned.
    if (!AppendCaseAction(folder, action, reason)) {
        Fail(command, "the case log cannot be written: " + reason);
        return false;
    }
    return true;
}

}  // namespace qv::tool
