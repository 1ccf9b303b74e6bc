// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace qv {

// Reads small pieces of a file at ascending offsets through one buffer allocated once, so
// a walk over many small headers costs one system call per buffer, not one per header.
// Pieces larger than the buffer are read directly. Reads are positional: the stream's own
// position and buffer are left alone, so others may read the same file between calls.
class BufferedReader {
  public:
    static constexpr size_t kDefaultCapacity = 128 * 1024;

    explicit BufferedReader(std::FILE* file, size_t capacity = kDefaultCapacity);

    // Copies size bytes at offset into out; false on a failed seek or a short read.
    bool ReadExactly(uint64_t offset, void* out, size_t size);
    // The size bytes at offset inside the buffer, valid until the next call; nullptr on a
    // failed seek, a short read or a piece larger than the buffer.
    const uint8_t* Peek(uint64_t offset, size_t size) { return Peek(offset, size, capacity); }
    // The same, but a refill reads only readAhead bytes (at least size): for pieces far
    // apart, where a whole buffer would mostly hold bytes no one looks at.
    const uint8_t* Peek(uint64_t offset, size_t size, size_t readAhead) {
        return Holds(offset, size) ? buffer.get() + (offset - bufferStart)
                                   : Refill(offset, size, readAhead);
    }

  private:
    bool Holds(uint64_t offset, size_t size) const {
        return offset >= bufferStart && offset - bufferStart <= bufferFilled &&
               bufferFilled - (offset - bufferStart) >= size;
    }
    // Fills the buffer from offset with up to readAhead bytes; the piece there, or nullptr.
    const uint8_t* Refill(uint64_t offset, size_t size, size_t readAhead);

    std::FILE* file;
    std::unique_ptr<uint8_t[]> buffer;
    size_t capacity;
    uint64_t bufferStart = 0;
    size_t bufferFilled = 0;
};

}  // namespace qv
