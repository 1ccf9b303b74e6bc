// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "util/PartialOutputs.h"

namespace qv {

namespace {

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { Close(); }

    int Get() const { return fd; }
    bool Close() {
        const bool closed = fd < 0 || ::close(fd) == 0;
        fd = -1;
        return closed;
    }

  private:
    int fd;
};

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        content.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

std::filesystem::path FollowLinks(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) {
        return path;
    }
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, error);
    return error ? path : target;
}

// Renaming over a device, a pipe or a socket would put a plain file in its place (as
// root, over /dev/null itself): only a regular file, or nothing yet, may be replaced.
bool IsReplaceable(const std::filesystem::path& path) {
    struct stat existing {};
    return ::stat(path.c_str(), &existing) != 0 || S_ISREG(existing.st_mode);
}

mode_t ModeFor(const std::filesystem::path& path) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) {
        return existing.st_mode & 07777;
    }
    return 0644;
}

}  // namespace

bool IsSameFile(const std::string& first, const std::string& second) {
    struct stat a {};
    struct stat b {};
    return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string WouldDestroy(const std::string& out, std::span<const std::string> inputs) {
    for (const std::string& input : inputs) {
        if (IsSameFile(out, input)) {
            return out + ": is the same file as " + input + ", which it would destroy";
        }
    }
    return {};
}

bool AtomicOutput::Fail(int error) {
    reason = requested.string() + ": cannot be written" +
             (error != 0 ? std::string(": ") + std::strerror(error) : std::string());
    return false;
}

void AtomicOutput::Failed(int error) {
    Fail(error);
}

bool AtomicOutput::Create(const std::filesystem::path& path,
                          std::span<const std::string> keepIntact) {
    Discard();
    requested = path;
    reason.clear();
    reason = WouldDestroy(path.string(), keepIntact);
    if (!reason.empty()) {
        return false;
    }
    final = FollowLinks(path);
    if (!IsReplaceable(final)) {
        reason = requested.string() + ": cannot be written: it is not a regular file";
        return false;
    }
    const std::filesystem::path folder =
        final.has_parent_path() ? final.parent_path() : std::filesystem::path(".");
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "." + string.
    std::string name = ".";
    name += final.filename().string();
    name += ".XXXXXX";
    std::string pattern = (folder / name).string();
    int fd = -1;
    {
        const PartialOutputs::Lock held = PartialOutputs::Hold();
        fd = ::mkstemp(pattern.data());
        if (fd >= 0) {
            PartialOutputs::Add(held, pattern);
        }
    }
    if (fd < 0) {
        return Fail(errno);
    }
    FileDescriptor file(fd);
    temporary = pattern;
    if (::fchmod(file.Get(), ModeFor(final)) != 0) {
        const int error = errno;
        Discard();
        return Fail(error);
    }
    return true;
}

bool AtomicOutput::Commit() {
    if (temporary.empty()) {
        return reason.empty() ? Fail(0) : false;
    }
    if (!reason.empty()) {
        Discard();
        return false;
    }
    FileDescriptor file(::open(temporary.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0 || ::fsync(file.Get()) != 0 || !file.Close()) {
        const int error = errno;
        Discard();
        return Fail(error);
    }
    {
        // The file in place stays noted: it is one of the command's outputs until the
        // command has finished them all.
        const PartialOutputs::Lock held = PartialOutputs::Hold();
        if (::rename(temporary.c_str(), final.c_str()) == 0) {
            PartialOutputs::Rename(held, temporary, final.string());
            temporary.clear();
            return true;
        }
    }
    const int error = errno;
    Discard();
    return Fail(error);
}

void AtomicOutput::Discard() {
    if (!temporary.empty()) {
        const PartialOutputs::Lock held = PartialOutputs::Hold();
        ::unlink(temporary.c_str());
        PartialOutputs::Remove(held, temporary);
        temporary.clear();
    }
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view content) {
    std::error_code error;
    std::filesystem::create_directories(FollowLinks(path).parent_path(), error);
    std::string reason;
    return !error && WriteWholeFile(path, content, {}, reason);
}

bool WriteWholeFile(const std::filesystem::path& path, std::string_view content,
                    std::span<const std::string> keepIntact, std::string& reason) {
    AtomicOutput output;
    if (!output.Create(path, keepIntact)) {
        reason = output.Reason();
        return false;
    }
    FileDescriptor file(::open(output.TemporaryPath().c_str(), O_WRONLY | O_CLOEXEC));
    if (file.Get() < 0 || !WriteAll(file.Get(), content) || !file.Close()) {
        output.Failed(errno);
    }
    if (!output.Commit()) {
        reason = output.Reason();
        return false;
    }
    return true;
}

}  // namespace qv
