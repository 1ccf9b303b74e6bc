// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace qv {

// Owns one FILE* opened for binary reading; closes it when it goes. Only regular files
// open: the open never waits (a named pipe without a writer, a device), and whatever is not
// a regular file is refused.
class File {
  public:
    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    ~File();

    // Closes what was open and opens path "rb"; false when it cannot be opened or is not
    // a regular file.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return file != nullptr; }
    std::FILE* Get() const { return file; }
    // Opens path "rb" whatever it is, waiting as the system waits (for a pipe's writer):
    // for input that is read once from front to back.
    bool OpenStream(const std::string& path);
    // Why the last open failed: the system's reason, or "a directory, not a regular file".
    std::string FailureReason() const;

  private:
    std::FILE* file = nullptr;
    int failure = 0;          // errno of the last failed Open, 0 when it was not a regular file
    unsigned failedType = 0;  // the file type bits of what was refused as not regular
};

// Seeks to offset and reads exactly size bytes; false on a failed seek or a short read.
bool ReadExactlyAt(std::FILE* file, uint64_t offset, void* buffer, size_t size);
// Seeks to offset and reads up to size bytes; returns how many arrived (0 on a failed seek).
size_t ReadUpToAt(std::FILE* file, uint64_t offset, void* buffer, size_t size);

// Reads up to size bytes at offset without moving the stream's position or touching its
// buffer (a positional read of the underlying descriptor); returns how many arrived.
size_t PositionalReadAt(std::FILE* file, uint64_t offset, void* buffer, size_t size);

// Size of an open file; false when it cannot be taken.
bool SizeOfOpenFile(std::FILE* file, uint64_t& size);
// Size of the file at path; false when it does not exist or is not a regular file.
bool FileSizeOf(const std::string& path, uint64_t& size);
bool FileExists(const std::string& path);
// Whether path can be opened for reading now as a regular file (opened and closed again).
bool CanOpenForReading(const std::string& path);
// Why path cannot be opened for reading as a regular file; empty when it can.
std::string WhyNotReadable(const std::string& path);

}  // namespace qv
