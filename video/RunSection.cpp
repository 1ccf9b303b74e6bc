// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/RunSection.h"

#include "util/ByteOrder.h"

namespace qv {

// Checks the count stored before the runs and decodes single runs for RunTableReader. The position
// is compared first because length - position would wrap if it lay past the end.
std::optional<uint32_t> StoredRunCount(const uint8_t* payload, size_t length, size_t position) {
    if (position > length || length - position < 4) {
        return std::nullopt;
    }
    return LoadU32BigEndian(payload + position);
}

std::optional<size_t> ReadRunCount(const uint8_t* payload, size_t length, size_t position,
                                   int32_t codeKey, uint32_t symbolCount) {
    const std::optional<uint32_t> stored = StoredRunCount(payload, length, position);
    // Unsigned subtraction wraps rather than overflowing; a stored 1043 with key 43 matches 1000
    // symbols.
    if (!stored || *stored - static_cast<uint32_t>(codeKey) != symbolCount) {
        return std::nullopt;
    }
    return position + 4;
}

RunTableReader::ReadRun RunTableReader::ReadRunByReader(const uint8_t* payload, size_t length,
                                                        uint64_t bit) {
    RunReader reader(BitReader::AtBit(payload, length, bit));
    ReadRun read{};
    read.ok = reader.Next(read.length);
    // The end is taken after a failure too, since the caller restarts its window there.
    read.end = reader.BitPosition();
    return read;
}

}  // namespace qv
