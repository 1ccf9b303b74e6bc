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
        // Forgotten even when close fails, so the destructor does not close the same number twice.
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
        // A short write continues with the rest; a write of 0 bytes counts as failure, or the loop
        // might not end.
        if (written <= 0) {
            return false;
        }
        content.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// rename() would replace a symbolic link itself, so the file it points to is used as the target.
// If it cannot be resolved, the path is used as given.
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

// mkstemp creates files that only the owner can access, so the replaced file's mode is carried
// over; a new file gets 0644.
mode_t ModeFor(const std::filesystem::path& path) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) {
        return existing.st_mode & 07777;
    }
    return 0644;
}

}  // namespace

// Comparing device and inode also recognises hard links and different spellings of a path. A file
// that does not exist matches nothing.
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

// Always returns false so that callers can return its result; error 0 leaves out the system's
// text.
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
    hiddenPattern = (folder / name).string();
    // Nameless where the file system can: nothing is left to remove when the process ends
    // in any way, and a writer that opens the path after a signal's cleanup makes no file.
    nameless = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (nameless >= 0) {
        temporary = "/proc/self/fd/" + std::to_string(nameless);
        if (::access(temporary.c_str(), W_OK) != 0) {  // no /proc
            ::close(nameless);
            nameless = -1;
        }
    }
    if (nameless < 0) {
        std::string pattern = hiddenPattern;
        const PartialOutputs::Lock held = PartialOutputs::Hold();
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) {
            temporary.clear();
            return Fail(errno);
        }
        ::close(fd);
        PartialOutputs::Add(held, pattern);
        temporary = pattern;
    }
    const mode_t mode = ModeFor(final);
    if ((nameless >= 0 ? ::fchmod(nameless, mode) : ::chmod(temporary.c_str(), mode)) != 0) {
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
        const bool named = nameless < 0 || LinkNameless();
        if (named && ::rename(temporary.c_str(), final.c_str()) == 0) {
            PartialOutputs::Rename(held, temporary, final.string());
            ForgetTemporary();
            return true;
        }
    }
    const int error = errno;
    Discard();
    return Fail(error);
}

// A nameless file is linked under a hidden name of its own, which is then renamed over the
// final path (a link cannot replace a file). Under the lock of PartialOutputs, so that the
// hidden name is never seen by a signal's cleanup.
bool AtomicOutput::LinkNameless() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string pattern = hiddenPattern;
        const int placeholder = ::mkstemp(pattern.data());
        if (placeholder < 0) {
            return false;
        }
        ::close(placeholder);
        ::unlink(pattern.c_str());
        if (::linkat(AT_FDCWD, temporary.c_str(), AT_FDCWD, pattern.c_str(), AT_SYMLINK_FOLLOW) ==
            0) {
            ::close(nameless);
            nameless = -1;
            temporary = pattern;
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

void AtomicOutput::ForgetTemporary() {
    if (nameless >= 0) {
        ::close(nameless);
        nameless = -1;
    }
    temporary.clear();
}

void AtomicOutput::Discard() {
    if (nameless >= 0) {
        ForgetTemporary();  // the file goes with its last descriptor
    } else if (!temporary.empty()) {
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
        // Only records the failure: Commit then sees the reason, removes the temporary and returns
        // false.
        output.Failed(errno);
    }
    if (!output.Commit()) {
        reason = output.Reason();
        return false;
    }
    return true;
}

}  // namespace qv
