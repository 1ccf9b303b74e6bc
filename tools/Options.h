// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ClockOffset.h"
#include "tools/Command.h"
#include "video/SecurityCode.h"

namespace qv::tool {

// A security code of 1 to 8 digits as its derived values; false if it is not one.
bool ParseSecurityCode(const std::string& digits, SecurityCode& code);
// The same, only the codeValue (the GSM key).
bool ParseCodeValue(const std::string& digits, int32_t& codeValue);

// Takes "--code DIGITS", "--code -" (the first line of standard input, not echoed on a
// terminal) or "--code-file FILE" (its first line); all values 0 without them. False after
// a usage error or an unreadable file (then reported).
// codeName and fileName name the two options for a second code (e.g. a sound's).
bool TakeCodeOption(const Command& command, Arguments& arguments, SecurityCode& code,
                    int& exitStatus, const char* codeName = "--code",
                    const char* fileName = "--code-file");

// Takes "NAME MS" (a time in milliseconds); given says whether it was there. False after
// a usage error.
bool TakeTimeOption(const Command& command, Arguments& arguments, const char* name, uint32_t& ms,
                    bool& given, int& exitStatus);

// Takes every "--clock-offset MS:OFFSET[:REFERENCE]" (the recorder clock against a
// reference, ClockOffsetEntry), each noted with the user and the time now. False after a
// usage error.
bool TakeClockOffsets(const Command& command, Arguments& arguments,
                      std::vector<ClockOffsetEntry>& entries, int& exitStatus);

// The number of workers -j asks for: "-j N" or "--jobs N" (1 to 256); without it, the
// number of CPUs the process may use. False after a usage error.
bool TakeJobsOption(const Command& command, Arguments& arguments, int& jobs, int& exitStatus);

}  // namespace qv::tool
