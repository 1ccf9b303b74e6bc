// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "container/MsdHeader.h"
#include "util/File.h"

namespace qv {

// Opens path and reads its header; false with a one-line reason.
bool ReadRecordingHeader(const std::string& path, File& file, MsdHeader& header,
                         std::string& reason);

struct Companions {
    std::string hdpPath;
    std::string ktpPath;
    bool hdp = false;
    bool ktp = false;
    // Why a companion that is there cannot be read (a directory, a named pipe ...); the
    // player treats it as absent.
    std::string hdpProblem;
    std::string ktpProblem;
};

Companions FindCompanions(const std::string& recordingPath);

// The recording and the paths of its companions: what no output may replace.
std::vector<std::string> RecordingFiles(const std::string& recordingPath);

// The revision byte as text: itself when it is a printable ASCII character, else "0xNN".
std::string RevisionText(char revision);

}  // namespace qv
