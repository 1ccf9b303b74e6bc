// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace qv::tool {

// Puts a stream in place of stdout that writes to descriptor 1 and remembers the first
// failed write with the system's reason, so that no lost output goes unnoticed.
void WatchStandardOutput();

// Flushes and closes standard output; false with "standard output: REASON" when anything
// written to it since WatchStandardOutput did not arrive.
bool CloseStandardOutput(std::string& reason);

// Writes one line (with its newline) to standard output in one write and flushes it, so
// that lines from processes appending to one file stay whole.
void PrintToStandardOutput(const std::string& line);

}  // namespace qv::tool
