#pragma once

#include <cstdint>
#include <string>

#include "engine/RangeReport.h"
#include "tools/Command.h"
#include "video/SecurityCode.h"

namespace qv::tool {

// Decodes [startMs, endMs] of a recording as verify decodes the whole of it: the pictures
// a full-speed run presents (on `jobs` workers) or the audio sections, each that is not
// shown or not whole a problem line "packet N (T ms): ..." as verify words it.
RangeVerdict VerifyRange(const Command& command, const std::string& path, const SecurityCode& code,
                         uint32_t startMs, uint32_t endMs, int jobs);

// The report of a range: DescribeRange, VerifyRange, this program and the time now.
// False with the reason (already reported) when the recording cannot be read.
bool BuildRangeReport(const Command& command, const std::string& path, const SecurityCode& code,
                      uint32_t startMs, uint32_t endMs, int jobs, RangeReport& report);

}  // namespace qv::tool
