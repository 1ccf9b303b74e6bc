// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace qv {

// Bytes read from each end of a recording for its content key.
constexpr size_t kContentKeyEdgeBytes = size_t{1} << 20;

// The key of a recording's content, the same for every copy and name of it: the lowercase
// hex SHA-256 over its size (8 bytes little-endian), its first MiB and its last MiB (the
// whole file twice when it is shorter). False with the reason when it cannot be read.
bool ContentKeyOf(const std::string& recordingPath, std::string& keyHex, std::string& reason);

}  // namespace qv
