#pragma once

#include <cstdint>
#include <string>

#include "tools/Command.h"

namespace qv::tool {

// Every audio section of a recording, decoded with nothing dropped, into one WAV file.
// When the sections differ in format, note says how they were converted.
bool WriteRecordingWav(const std::string& recording, int32_t codeValue, const std::string& out,
                       std::string& note);

// WriteRecordingWav for a command: its note on stderr; the exit status.
int WriteRecordingWavFor(const Command& command, const std::string& recording, int32_t codeValue,
                         const std::string& out);

}  // namespace qv::tool
