// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/PlacedFrameWriter.h"

#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace qv {
namespace {

// Writes tagged frames at given offsets of one file, and copies a frame already there to another
// place. Start comes first, as it sets the descriptor, the frame size and the copy buffer. Put and
// Copy hold the mutex for the whole transfer; the first failure stays in error, and from then on
// both return false without touching the file.
constexpr const char* kFrameTag = PlacedFrameWriter::kFrameTag;
constexpr size_t kFrameTagBytes = PlacedFrameWriter::kFrameTagBytes;

// The tag and the frame in one call: no write of a few bytes into a page of its own.
bool WriteFrameAt(int fd, const uint8_t* bytes, size_t count, uint64_t offset) {
    iovec pieces[2] = {{const_cast<char*>(kFrameTag), kFrameTagBytes},
                       {const_cast<uint8_t*>(bytes), count}};
    iovec* next = pieces;
    int left = 2;
    while (left > 0) {
        // May write less than asked. If 10 bytes go out at first, 6 finish the tag and 4 come off
        // the frame, and the next call resumes at offset + 10 with one piece left.
        const ssize_t written = pwritev(fd, next, left, static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (written == 0) {
                errno = EIO;
            }
            return false;
        }
        offset += static_cast<uint64_t>(written);
        for (size_t done = static_cast<size_t>(written); done > 0;) {
            const size_t taken = std::min(done, next->iov_len);
            next->iov_base = static_cast<char*>(next->iov_base) + taken;
            next->iov_len -= taken;
            done -= taken;
            if (next->iov_len == 0) {
                ++next;
                --left;
            }
        }
    }
    return true;
}

bool ReadAt(int fd, uint8_t* bytes, size_t count, uint64_t offset) {
    while (count > 0) {
        const ssize_t got = pread(fd, bytes, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            if (got == 0) {
                // End of file before count bytes; pread sets no errno for that, so one is given
                // here.
                errno = EIO;
            }
            return false;
        }
        bytes += got;
        count -= static_cast<size_t>(got);
        offset += static_cast<uint64_t>(got);
    }
    return true;
}

}  // namespace

bool PlacedFrameWriter::Start(int file, size_t bytes) {
    std::lock_guard lock(mutex);
    fd = file;
    frameBytes = bytes;
    // Allocated once for all copies; nothrow turns a lack of memory into a false return instead of
    // an exception.
    copy.reset(new (std::nothrow) uint8_t[frameBytes]);
    if (!copy) {
        errno = ENOMEM;
        return false;
    }
    return true;
}

bool PlacedFrameWriter::Put(uint64_t offset, const uint8_t* frame) {
    std::lock_guard lock(mutex);
    if (error == 0 && !WriteFrameAt(fd, frame, frameBytes, offset)) {
        error = errno != 0 ? errno : EIO;
    }
    return error == 0;
}

bool PlacedFrameWriter::Copy(uint64_t from, uint64_t to) {
    std::lock_guard lock(mutex);
    // Only the picture bytes are read, since WriteFrameAt puts a new tag before them: a frame at
    // 100 is read from 106. A failed read skips the write and is kept as the error.
    if (error == 0 && !(ReadAt(fd, copy.get(), frameBytes, from + kFrameTagBytes) &&
                        WriteFrameAt(fd, copy.get(), frameBytes, to))) {
        error = errno != 0 ? errno : EIO;
    }
    return error == 0;
}

int PlacedFrameWriter::Error() {
    std::lock_guard lock(mutex);
    return error;
}

}  // namespace qv
