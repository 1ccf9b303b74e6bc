#pragma once

#include <string>

namespace qv::tool {

// Puts a stream in place of stdout that writes to descriptor 1 and remembers the first
// failed write with the system's reason, so that no lost output goes unnoticed.
void WatchStandardOutput();

// Flushes and closes standard output; false with "standard output: REASON" when anything
// written to it since WatchStandardOutput did not arrive.
bool CloseStandardOutput(std::string& reason);

}  // namespace qv::tool
