// SPDX-License-Identifier: GPL-3.0-or-later
#include "container/ContentKey.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "util/Digest.h"
#include "util/File.h"

namespace qv {
namespace {

// Builds a recording's key by hashing its size and both ends, so the cost stays bounded however
// long the file is. The pieces are gathered in one buffer in a fixed order, since any change of
// order or width would change the keys.
void AppendLittleEndian(uint64_t value, std::vector<uint8_t>& out) {
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// Appends size bytes read at offset; false on a short read.
bool AppendRead(std::FILE* file, uint64_t offset, size_t size, std::vector<uint8_t>& out) {
    const size_t start = out.size();
    out.resize(start + size);
    return ReadExactlyAt(file, offset, out.data() + start, size);
}

}  // namespace

bool ContentKeyOf(const std::string& recordingPath, std::string& keyHex, std::string& reason) {
    File file;
    if (!file.Open(recordingPath)) {
        reason = recordingPath + ": " + file.FailureReason();
        return false;
    }
    uint64_t size = 0;
    if (!SizeOfOpenFile(file.Get(), size)) {
        reason = recordingPath + ": its size cannot be taken";
        return false;
    }
    // The edge never exceeds the size, so size - edge below cannot wrap. A file of 1.5 MiB has an
    // edge of 1 MiB and its last part starts at 0.5 MiB, so the middle is hashed twice.
    const size_t edge = static_cast<size_t>(std::min<uint64_t>(size, kContentKeyEdgeBytes));
    std::vector<uint8_t> bytes;
    bytes.reserve(8 + 2 * edge);
    AppendLittleEndian(size, bytes);
    if (!AppendRead(file.Get(), 0, edge, bytes) ||
        !AppendRead(file.Get(), size - edge, edge, bytes)) {
        reason = recordingPath + ": cannot be read";
        return false;
    }
    // Set only after every read has succeeded; on failure the caller's keyHex is left untouched.
    keyHex = Sha256Hex(bytes);
    return true;
}

}  // namespace qv
