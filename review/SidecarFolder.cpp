// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/SidecarFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace qv {
namespace {

// Gives access to the files of one folder through a directory descriptor, guarded by an advisory
// lock on a file inside it. Open comes first: it may create the folder, checks owner and mode on
// what it opened, takes a shared or exclusive lock and, for a writer, deletes leftover
// temporaries. The other methods work relative to that descriptor, so they stay in the checked
// folder even if its path changes meanwhile. The destructor closes the lock file, which releases
// the lock.
constexpr const char* kLockName = ".lock";
constexpr size_t kTemporarySuffix = 6;

std::string SystemReason(int error) {
    return std::system_category().message(error);
}

// Closes a descriptor when it goes.
struct Descriptor {
    explicit Descriptor(int fd) : fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    int fd;
};

// ".KEY.json.XXXXXX" or ".KEY.activity.XXXXXX": the temporary of a rewrite (this one's
// and the earlier writer's names alike).
bool IsTemporaryName(std::string_view name) {
    // With a 64-digit key ".json." starts at index 65, and the whole name has 65 + 6 + 6 = 77
    // characters. The exact length and the hex key keep RemoveLeftovers from deleting other dot
    // files, such as the lock.
    for (const std::string_view kind :
         {std::string_view(".json."), std::string_view(".activity.")}) {
        const size_t at = name.find(kind);
        if (name.size() < 2 || name[0] != '.' || at == std::string_view::npos || at < 2 ||
            name.size() != at + kind.size() + kTemporarySuffix) {
            continue;
        }
        const std::string_view key = name.substr(1, at - 1);
        if (std::all_of(key.begin(), key.end(),
                        [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); })) {
            return true;
        }
    }
    return false;
}

std::string TemporarySuffix() {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[kTemporarySuffix] = {};
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        // Without randomness the exclusive create still never takes another file.
        for (size_t i = 0; i < sizeof bytes; ++i) {
            bytes[i] = static_cast<unsigned char>(::getpid() >> (i * 4));
        }
    }
    std::string suffix;
    for (const unsigned char byte : bytes) {
        // sizeof counts the terminating null, so the modulus is 62: a byte of 200 gives index 14,
        // the letter O.
        suffix += kLetters[byte % (sizeof kLetters - 1)];
    }
    return suffix;
}

// A write may take only part of the text, so each one goes on from done. An interrupted call is
// repeated; a return of 0 counts as a failure, as it could otherwise loop forever.
bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        done += static_cast<size_t>(wrote);
    }
    return true;
}

}  // namespace

SidecarFolder::~SidecarFolder() {
    if (lockFd >= 0) {
        ::close(lockFd);
    }
    if (fd >= 0) {
        ::close(fd);
    }
}

std::string SidecarFolder::Where(const std::string& name) const {
    return (path / name).string();
}

bool SidecarFolder::Open(const std::filesystem::path& folder, Use use, std::string& reason) {
    path = folder;
    if (use == Use::kWrite) {
        std::error_code error;
        // symlink_status does not follow links, so a dangling link counts as existing and nothing
        // is created for it. create_directories returns true only when it made the folder: one
        // made here gets mode 0700, one already there keeps its own.
        if (!std::filesystem::exists(std::filesystem::symlink_status(folder, error)) &&
            std::filesystem::create_directories(folder, error)) {
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
        }
    }
    fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        // No folder yet means nothing is stored: a reader succeeds with fd at -1, and ReadFile
        // then answers kAbsent.
        if (use == Use::kRead && errno == ENOENT) {
            return true;
        }
        reason = folder.string() + ": the sidecar folder cannot be opened: " + SystemReason(errno);
        return false;
    }
    // Checked on what was opened: a link to the folder is fine as long as what it leads to
    // is the user's own.
    struct stat info {};
    std::string refused;
    if (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode)) {
        refused = folder.string() + ": the sidecar folder is not a folder";
    } else if (info.st_uid != ::geteuid()) {
        refused = folder.string() + ": the sidecar folder belongs to another user (uid " +
                  std::to_string(info.st_uid) + ")";
    } else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        // Four octal digits and the null fit into 8 bytes. Mode 0775 ends up here for its group
        // write bit; 0755 does not.
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        refused =
            folder.string() + ": the sidecar folder may be written by others (mode " + mode + ")";
    }
    if (!refused.empty()) {
        reason = refused;
        ::close(fd);
        fd = -1;
        return false;
    }
    lockFd = ::openat(fd, kLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Creating the lock file needs a writable folder. A reader falls back to opening one that is
    // there, and goes on without a lock when that fails too; it still finds whole files, since
    // Replace renames finished ones into place.
    if (lockFd < 0 && use == Use::kRead) {
        lockFd = ::openat(fd, kLockName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (lockFd >= 0) {
        // Waits until the lock is free, and starts again when a signal interrupts the wait.
        // Readers share it; a writer holds it alone.
        while (::flock(lockFd, use == Use::kWrite ? LOCK_EX : LOCK_SH) != 0 && errno == EINTR) {
        }
    } else if (use == Use::kWrite) {
        reason = Where(kLockName) + ": cannot be made: " + SystemReason(errno);
        return false;
    }
    if (use == Use::kWrite) {
        RemoveLeftovers();
    }
    return true;
}

// Every writer holds the exclusive lock while its temporary exists: one found under the
// lock was left by a writer that was killed.
void SidecarFolder::RemoveLeftovers() const {
    // fdopendir takes the descriptor over and closedir closes it, so the folder is opened anew;
    // with fd itself the later calls would have none.
    const int listed = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (entries == nullptr) {
        if (listed >= 0) {
            ::close(listed);
        }
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        if (IsTemporaryName(entry->d_name)) {
            ::unlinkat(fd, entry->d_name, 0);
        }
    }
    ::closedir(entries);
}

SidecarFolder::Read SidecarFolder::ReadFile(const std::string& name, uint64_t limit,
                                            std::string& text, std::string& reason) const {
    if (fd < 0) {
        return Read::kAbsent;
    }
    // O_NOFOLLOW turns a link into ELOOP. O_NONBLOCK keeps the open of a pipe from waiting for a
    // writer, so that the test for a regular file below can turn it down.
    const Descriptor file(
        ::openat(fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.fd < 0) {
        if (errno == ENOENT) {
            return Read::kAbsent;
        }
        if (errno == ELOOP) {
            reason = Where(name) + ": damaged (a symbolic link, not a sidecar)";
            return Read::kNotAFile;
        }
        reason = Where(name) + ": cannot be read: " + SystemReason(errno);
        return Read::kFailed;
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = Where(name) + ": damaged (not a regular file)";
        return Read::kNotAFile;
    }
    // Checked before text is sized, so that the limit also bounds the memory taken.
    if (static_cast<uint64_t>(info.st_size) > limit) {
        reason = Where(name) + ": damaged (too large for a sidecar)";
        return Read::kNotAFile;
    }
    text.assign(static_cast<size_t>(info.st_size), '\0');
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t got = ::read(file.fd, text.data() + done, text.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // A read of 0 means the file has shrunk since fstat; text is then cut to what was read.
        if (got <= 0) {
            break;
        }
        done += static_cast<size_t>(got);
    }
    // A file that grows under us is read no further than it was.
    text.resize(done);
    return Read::kRead;
}

std::vector<SidecarFolder::Entry> SidecarFolder::Files(std::string_view suffix) const {
    std::vector<Entry> found;
    const int listed = fd >= 0 ? ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    DIR* entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (entries == nullptr) {
        if (listed >= 0) {
            ::close(listed);
        }
        return found;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view name = entry->d_name;
        struct stat info {};
        // The strict comparison leaves out a file named just like the suffix, and
        // AT_SYMLINK_NOFOLLOW leaves out links, even those leading to regular files.
        if (name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix &&
            ::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode)) {
            found.push_back({std::string(name), static_cast<uint64_t>(info.st_size),
                             static_cast<int64_t>(info.st_mtime)});
        }
    }
    ::closedir(entries);
    return found;
}

bool SidecarFolder::Remove(const std::string& name) const {
    return fd >= 0 && ::unlinkat(fd, name.c_str(), 0) == 0;
}

bool SidecarFolder::Exists(const std::string& name) const {
    struct stat info {};
    // Looks at the link itself, so a dangling link counts as existing.
    return fd >= 0 && ::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

bool SidecarFolder::Rename(const std::string& from, const std::string& to,
                           std::string& reason) const {
    if (::renameat(fd, from.c_str(), fd, to.c_str()) != 0) {
        reason = Where(from) + ": cannot be moved aside: " + SystemReason(errno);
        return false;
    }
    return true;
}

bool SidecarFolder::Replace(const std::string& name, const std::string& text,
                            std::string& reason) const {
    std::string temporary;
    int created = -1;
    // Only EEXIST, a name already taken, is worth another suffix; other errors end the loop at
    // once.
    for (int attempt = 0; attempt < 16 && created < 0; ++attempt) {
        temporary = "." + name + "." + TemporarySuffix();
        created = ::openat(fd, temporary.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (created < 0 && errno != EEXIST) {
            break;
        }
    }
    if (created < 0) {
        reason = Where(name) + ": cannot be written: " + SystemReason(errno);
        return false;
    }
    Descriptor file(created);
    int error = 0;
    // Synced before the rename, so that after a crash the name does not lead to contents that
    // never reached the disk.
    if (!WriteAll(file.fd, text) || ::fsync(file.fd) != 0) {
        error = errno != 0 ? errno : EIO;
    }
    if (error == 0 && ::close(file.fd) != 0) {
        error = errno;
    }
    file.fd = -1;
    // Within one folder the rename swaps the file in at once: whoever opens the name gets the old
    // file or the new one, never a part.
    if (error == 0 && ::renameat(fd, temporary.c_str(), fd, name.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlinkat(fd, temporary.c_str(), 0);
        reason = Where(name) + ": cannot be written: " + SystemReason(error);
        return false;
    }
    ::fsync(fd);
    return true;
}

}  // namespace qv
