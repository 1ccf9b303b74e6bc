// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>

namespace qv {

// Opens files for reading and reads them at given offsets, with a File object owning the stream
// and closing it when it goes. Opening leaves either a system error or a file type behind, from
// which the failure text is made. The free functions borrow a stream: some move its position,
// while the positional one goes to the descriptor beneath and leaves it alone. The path checks at
// the end reuse the same opening rules or ask the file system.
File::File(File&& other) noexcept : file(other.file) {
    other.file = nullptr;
}

File& File::operator=(File&& other) noexcept {
    // Without this check a self-move would close the stream and lose it.
    if (this != &other) {
        Close();
        file = other.file;
        other.file = nullptr;
    }
    return *this;
}

File::~File() {
    Close();
}

namespace {

// Takes only the S_IFMT bits of a mode, as Open stores them.
const char* TypeName(unsigned type) {
    switch (type) {
        case S_IFDIR:
            return "a directory";
        case S_IFIFO:
            return "a named pipe";
        case S_IFCHR:
        case S_IFBLK:
            return "a device";
        case S_IFSOCK:
            return "a socket";
    }
    return "something else";
}

}  // namespace

bool File::Open(const std::string& path) {
    Close();
    failure = 0;
    failedType = 0;
    // Without O_NONBLOCK, opening a named pipe waits for a writer.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        failure = errno;
        return false;
    }
    struct stat status {};
    if (fstat(descriptor, &status) != 0) {
        // Saved before close, which may change errno.
        failure = errno;
        ::close(descriptor);
        return false;
    }
    // Checked on the open descriptor, not the path, so the file tested is the one that will be
    // read. failure stays 0 here, which sends FailureReason to the type.
    if (!S_ISREG(status.st_mode)) {
        failedType = status.st_mode & S_IFMT;
        ::close(descriptor);
        return false;
    }
    const int flags = fcntl(descriptor, F_GETFL);
    // Blocking mode is restored before the stream is made. Once fdopen succeeds, the stream owns
    // the descriptor and fclose closes it too.
    if (flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        (file = fdopen(descriptor, "rb")) == nullptr) {
        failure = errno;
        ::close(descriptor);
        return false;
    }
    return true;
}

// Unlike Open, this takes whatever fopen accepts, pipes and devices included, and waits on a named
// pipe until a writer comes.
bool File::OpenStream(const std::string& path) {
    Close();
    failedType = 0;
    file = std::fopen(path.c_str(), "rb");
    failure = file == nullptr ? errno : 0;
    return file != nullptr;
}

// Meaningful only after a failed open; otherwise both fields are 0 and the text would still name a
// failure.
std::string File::FailureReason() const {
    if (failure != 0) {
        return std::strerror(failure);
    }
    return std::string(TypeName(failedType)) + ", not a regular file";
}

void File::Close() {
    if (file != nullptr) {
        std::fclose(file);
        file = nullptr;
    }
}

// Moves the stream's position. A failed seek and the end of the file both give 0.
size_t ReadUpToAt(std::FILE* file, uint64_t offset, void* buffer, size_t size) {
    if (file == nullptr || offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max()) ||
        fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) {
        return 0;
    }
    return std::fread(buffer, 1, size, file);
}

bool ReadExactlyAt(std::FILE* file, uint64_t offset, void* buffer, size_t size) {
    // An empty piece succeeds at any offset, without a seek.
    if (size == 0) {
        return file != nullptr;
    }
    return ReadUpToAt(file, offset, buffer, size) == size;
}

// pread may return less than asked, so it repeats until size bytes are in or nothing more comes.
// The caller sees an error only as a short count.
size_t PositionalReadAt(std::FILE* file, uint64_t offset, void* buffer, size_t size) {
    if (file == nullptr || offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) {
        return 0;
    }
    const int descriptor = fileno(file);
    size_t done = 0;
    while (done < size) {
        const ssize_t got = pread(descriptor, static_cast<uint8_t*>(buffer) + done, size - done,
                                  static_cast<off_t>(offset + done));
        if (got <= 0) {
            break;
        }
        done += static_cast<size_t>(got);
    }
    return done;
}

bool SizeOfOpenFile(std::FILE* file, uint64_t& size) {
    struct stat status {};
    // Pipes and devices are refused, as their st_size is no content length.
    if (file == nullptr || fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    size = static_cast<uint64_t>(status.st_size);
    return true;
}

bool FileSizeOf(const std::string& path, uint64_t& size) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    const uintmax_t bytes = std::filesystem::file_size(path, error);
    if (error) {
        return false;
    }
    // Reached only on success, so a failure leaves the caller's size unchanged.
    size = bytes;
    return true;
}

bool FileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

bool CanOpenForReading(const std::string& path) {
    File file;
    return file.Open(path);
}

std::string WhyNotReadable(const std::string& path) {
    File file;
    // An empty string means the file can be opened.
    return file.Open(path) ? std::string() : file.FailureReason();
}

}  // namespace qv
