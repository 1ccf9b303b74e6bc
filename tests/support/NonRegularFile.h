// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace qv::test {

enum class NonRegular { kNamedPipe, kDirectory, kDevice };

inline const char* NameOf(NonRegular kind) {
    switch (kind) {
        case NonRegular::kNamedPipe:
            return "NamedPipe";
        case NonRegular::kDirectory:
            return "Directory";
        case NonRegular::kDevice:
            return "Device";
    }
    return "";
}

// A named pipe nobody writes to: a reader that opens it plainly waits for a writer for
// ever. After `patience` the watchdog opens it for writing (again and again until it goes),
// which frees such a reader, and remembers that it had to.
class PipeWatchdog {
  public:
    explicit PipeWatchdog(std::string path,
                          std::chrono::milliseconds patience = std::chrono::seconds(5))
        : path(std::move(path)), thread([this, patience] { Watch(patience); }) {}
    PipeWatchdog(const PipeWatchdog&) = delete;
    PipeWatchdog& operator=(const PipeWatchdog&) = delete;
    ~PipeWatchdog() {
        {
            std::lock_guard<std::mutex> guard(mutex);
            stopping = true;
        }
        changed.notify_all();
        thread.join();
    }

    // Whether a reader still had the pipe open after the patience ran out.
    bool ReaderWaited() const { return readerWaited; }

  private:
    void Watch(std::chrono::milliseconds patience) {
        std::unique_lock<std::mutex> lock(mutex);
        if (changed.wait_for(lock, patience, [this] { return stopping; })) {
            return;
        }
        while (!stopping) {
            // Succeeds only while someone has the pipe open for reading.
            const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                readerWaited = true;
                ::close(fd);
            }
            changed.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopping; });
        }
    }

    std::string path;
    std::mutex mutex;  // guards stopping
    std::condition_variable changed;
    bool stopping = false;
    std::atomic<bool> readerWaited{false};
    std::thread thread;
};

// Replaces the file at path (if any) with something that is not a regular file; a named
// pipe comes with its watchdog (nullptr for the others).
inline std::unique_ptr<PipeWatchdog> ReplaceWithNonRegular(const std::string& path,
                                                           NonRegular kind) {
    std::filesystem::remove(path);
    switch (kind) {
        case NonRegular::kNamedPipe:
            if (::mkfifo(path.c_str(), 0600) != 0) {
                return nullptr;
            }
            return std::make_unique<PipeWatchdog>(path);
        case NonRegular::kDirectory:
            std::filesystem::create_directory(path);
            break;
        case NonRegular::kDevice:
            std::filesystem::create_symlink("/dev/zero", path);
            break;
    }
    return nullptr;
}

}  // namespace qv::test
