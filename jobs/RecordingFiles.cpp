// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/RecordingFiles.h"

#include <cstdio>
#include <filesystem>
#include <tuple>

#include "util/PathParts.h"

namespace qv {

// On success the file stays open in the caller's hands, for reading on. The reason is written only
// on failure.
bool ReadRecordingHeader(const std::string& path, File& file, MsdHeader& header,
                         std::string& reason) {
    if (!file.Open(path)) {
        reason = path + ": cannot be opened for reading: " + file.FailureReason();
        return false;
    }
    if (!ReadMsdHeader(file.Get(), header)) {
        reason = path + ": not a recording (no 71-byte header starting \"MSD\")";
        return false;
    }
    return true;
}

Companions FindCompanions(const std::string& recordingPath) {
    Companions companions;
    companions.hdpPath = CompanionPath(recordingPath, kHdpExtension);
    companions.ktpPath = CompanionPath(recordingPath, kKtpExtension);
    // The ties hold references, so assigning to usable and problem writes into the fields of
    // companions, although the loop variable is a copy.
    for (auto [companionPath, usable, problem] :
         {std::tie(companions.hdpPath, companions.hdp, companions.hdpProblem),
          std::tie(companions.ktpPath, companions.ktp, companions.ktpProblem)}) {
        std::error_code error;
        // The link itself is looked at, not its target, so a dangling link counts as present and
        // gets a problem rather than passing for absent. An absent companion keeps its default
        // fields.
        if (std::filesystem::exists(std::filesystem::symlink_status(companionPath, error))) {
            problem = WhyNotReadable(companionPath);
            usable = problem.empty();
        }
    }
    return companions;
}

// Names all three paths whether or not the files exist.
std::vector<std::string> RecordingFiles(const std::string& recordingPath) {
    return {recordingPath, CompanionPath(recordingPath, kHdpExtension),
            CompanionPath(recordingPath, kKtpExtension)};
}

std::string RevisionText(char revision) {
    // Unsigned, so that bytes from 0x80 up do not turn negative in the comparison or the hex text.
    const auto byte = static_cast<unsigned char>(revision);
    // Space is left to the hex form, as it would be invisible: 'A' gives "A", a space "0x20" and a
    // zero byte "0x00".
    if (byte > 0x20 && byte < 0x7F) {
        return std::string(1, revision);
    }
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

}  // namespace qv
