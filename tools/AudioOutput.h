#pragma once

#include <cstdint>
#include <string>

#include "tools/Command.h"

namespace qv::tool {

// Every audio section of a recording, decoded with nothing dropped, into one WAV file.
// When the sections differ in format, note says how they were converted. OUT appears only
// when it is whole; false with the reason (the file and the system's cause).
bool WriteRecordingWav(const std::string& recording, int32_t codeValue, const std::string& out,
                       std::string& note, std::string& reason);

// WriteRecordingWav for a command: its note on stderr; the exit status.
int WriteRecordingWavFor(const Command& command, const std::string& recording, int32_t codeValue,
                         const std::string& out);

}  // namespace qv::tool
