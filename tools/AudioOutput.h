#pragma once

#include <cstdint>
#include <string>

#include "tools/Command.h"

namespace qv::tool {

// A security code of up to 8 digits as its codeValue; false if it is not one.
bool ParseCodeValue(const std::string& digits, int32_t& codeValue);

// Every audio section of a recording, decoded with nothing dropped, into one WAV file.
// When the sections differ in format, note says how they were converted.
bool WriteRecordingWav(const std::string& recording, int32_t codeValue, const std::string& out,
                       std::string& note);

// Takes "--code DIGITS" (codeValue 0 without it); false after a usage error.
bool TakeCodeOption(const Command& command, Arguments& arguments, int32_t& codeValue,
                    int& exitStatus);

// WriteRecordingWav for a command: its note on stderr; the exit status.
int WriteRecordingWavFor(const Command& command, const std::string& recording, int32_t codeValue,
                         const std::string& out);

}  // namespace qv::tool
