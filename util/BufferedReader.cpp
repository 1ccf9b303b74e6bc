#include "util/BufferedReader.h"

#include <cstring>
#include <new>

#include "util/File.h"

namespace qv {

BufferedReader::BufferedReader(std::FILE* file, size_t capacity)
    : file(file), buffer(new (std::nothrow) uint8_t[capacity]) {
    // Without a buffer every piece is read directly.
    this->capacity = buffer ? capacity : 0;
}

bool BufferedReader::Holds(uint64_t offset, size_t size) const {
    return offset >= bufferStart && offset - bufferStart <= bufferFilled &&
           bufferFilled - (offset - bufferStart) >= size;
}

const uint8_t* BufferedReader::Peek(uint64_t offset, size_t size) {
    if (size > capacity) {
        return nullptr;
    }
    if (!Holds(offset, size)) {
        bufferStart = offset;
        bufferFilled = ReadUpToAt(file, offset, buffer.get(), capacity);
        if (!Holds(offset, size)) {
            return nullptr;
        }
    }
    return buffer.get() + (offset - bufferStart);
}

bool BufferedReader::ReadExactly(uint64_t offset, void* out, size_t size) {
    if (size > capacity) {
        return ReadExactlyAt(file, offset, out, size);
    }
    const uint8_t* bytes = Peek(offset, size);
    if (bytes == nullptr) {
        return false;
    }
    std::memcpy(out, bytes, size);
    return true;
}

}  // namespace qv
