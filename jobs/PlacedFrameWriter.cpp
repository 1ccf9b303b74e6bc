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

constexpr const char* kFrameTag = PlacedFrameWriter::kFrameTag;
constexpr size_t kFrameTagBytes = PlacedFrameWriter::kFrameTagBytes;

// The tag and the frame in one call: no write of a few bytes into a page of its own.
bool WriteFrameAt(int fd, const uint8_t* bytes, size_t count, uint64_t offset) {
    iovec pieces[2] = {{const_cast<char*>(kFrameTag), kFrameTagBytes},
                       {const_cast<uint8_t*>(bytes), count}};
    iovec* next = pieces;
    int left = 2;
    while (left > 0) {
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

void PlacedFrameWriter::Stop() {
    if (!thread.joinable()) {
        return;
    }
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    queuedJob.notify_one();
    thread.join();
}

bool PlacedFrameWriter::Start(int file, size_t bytes, size_t slots) {
    fd = file;
    frameBytes = bytes;
    for (size_t i = 0; i < std::max<size_t>(slots, 1); ++i) {
        buffers.emplace_back(new (std::nothrow) uint8_t[frameBytes]);
        if (!buffers.back()) {
            buffers.clear();
            free.clear();
            errno = ENOMEM;
            return false;
        }
        free.push_back(buffers.back().get());
    }
    thread = std::thread([this] { Write(); });
    return true;
}

uint8_t* PlacedFrameWriter::TakeSlot(std::unique_lock<std::mutex>& lock) {
    freedSlot.wait(lock, [&] { return !free.empty() || error != 0; });
    if (error != 0) {
        return nullptr;
    }
    uint8_t* slot = free.back();
    free.pop_back();
    return slot;
}

bool PlacedFrameWriter::Put(uint64_t offset, const uint8_t* frame) {
    uint8_t* slot = nullptr;
    {
        std::unique_lock lock(mutex);
        slot = TakeSlot(lock);
        if (slot == nullptr) {
            return false;
        }
    }
    // The copy is made outside the lock, so that workers copy side by side. The slot is
    // queued after it, in the order of the calls that took the lock second.
    std::memcpy(slot, frame, frameBytes);
    {
        std::lock_guard lock(mutex);
        queued.push_back({offset, false, 0, slot});
    }
    queuedJob.notify_one();
    return true;
}

bool PlacedFrameWriter::Copy(uint64_t from, uint64_t to) {
    {
        std::unique_lock lock(mutex);
        uint8_t* slot = TakeSlot(lock);
        if (slot == nullptr) {
            return false;
        }
        queued.push_back({to, true, from, slot});
    }
    queuedJob.notify_one();
    return true;
}

int PlacedFrameWriter::Drain() {
    std::unique_lock lock(mutex);
    idle.wait(lock, [&] { return (queued.empty() && !writing) || error != 0; });
    return error;
}

int PlacedFrameWriter::WriteJob(const Job& job) {
    if (job.copy && !ReadAt(fd, job.bytes, frameBytes, job.from + kFrameTagBytes)) {
        return errno != 0 ? errno : EIO;
    }
    return WriteFrameAt(fd, job.bytes, frameBytes, job.offset) ? 0 : (errno != 0 ? errno : EIO);
}

void PlacedFrameWriter::Write() {
    std::unique_lock lock(mutex);
    for (;;) {
        queuedJob.wait(lock, [&] { return !queued.empty() || stopping; });
        if (queued.empty()) {
            return;
        }
        const Job job = queued.front();
        queued.pop_front();
        writing = true;
        int failed = 0;
        if (error == 0) {
            lock.unlock();
            failed = WriteJob(job);
            lock.lock();
        }
        writing = false;
        free.push_back(job.bytes);
        if (failed != 0 && error == 0) {
            error = failed;
            freedSlot.notify_all();  // every putter hears of the failure
        } else {
            freedSlot.notify_one();
        }
        if (queued.empty() || error != 0) {
            idle.notify_all();
        }
    }
}

}  // namespace qv
