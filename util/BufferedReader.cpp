// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/BufferedReader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "util/File.h"

namespace qv {

// Serves small reads from one block of the file, refilled by positional reads when a piece lies
// outside it.
BufferedReader::BufferedReader(std::FILE* file, size_t capacity)
    : file(file), buffer(new (std::nothrow) uint8_t[capacity]) {
    // Without a buffer every piece is read directly.
    this->capacity = buffer ? capacity : 0;
}

const uint8_t* BufferedReader::Refill(uint64_t offset, size_t size, size_t readAhead) {
    if (size > capacity) {
        return nullptr;
    }
    bufferStart = offset;
    // The clamp needs size <= capacity, which the check above ensures.
    bufferFilled =
        PositionalReadAt(file, offset, buffer.get(), std::clamp(readAhead, size, capacity));
    // Near the file's end the read comes up short, yet a piece that fits in what arrived is still
    // served.
    return Holds(offset, size) ? buffer.get() : nullptr;
}

bool BufferedReader::ReadExactly(uint64_t offset, void* out, size_t size) {
    // A direct read leaves the buffered block as it was.
    if (size > capacity) {
        return PositionalReadAt(file, offset, out, size) == size;
    }
    const uint8_t* bytes = Peek(offset, size);
    if (bytes == nullptr) {
        return false;
    }
    std::memcpy(out, bytes, size);
    return true;
}

}  // namespace qv
