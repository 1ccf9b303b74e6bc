// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Sidecar.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "ui/Installation.h"
#include "util/AtomicFile.h"
#include "util/File.h"

namespace qv {
namespace {

// A sidecar holds notes, not pictures: anything larger is not one of ours.
constexpr uint64_t kMaxSidecarBytes = uint64_t{16} << 20;
// The names run from .bad and .bad.2 to .bad.9.
constexpr int kMaxSetAside = 9;

// The last two differ in what a writer may do: a damaged file may be moved aside, while an
// unreadable one may still hold good notes and is left alone.
enum class Loaded { kAbsent, kObject, kDamaged, kUnreadable };

// Holds an advisory lock on the store's folder for as long as it lives.
class FolderLock {
  public:
    // If the folder cannot be opened, fd is negative and nothing is locked, so reading works
    // before the folder has been made. Each object opens the folder anew, so flock also keeps
    // threads of one process apart; a second FolderLock on the same folder in one thread would
    // wait for ever. O_CLOEXEC keeps started programs from inheriting the lock.
    explicit FolderLock(const std::filesystem::path& folder)
        : fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        // A signal can interrupt the wait, which is then begun again.
        while (fd >= 0 && ::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock() {
        if (fd >= 0) {
            ::close(fd);
        }
    }

  private:
    int fd;
};

Loaded Load(const std::filesystem::path& path, nlohmann::json& document, std::string& reason) {
    std::error_code error;
    // Links are not followed, so a dangling link counts as present and is not reported as absent.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
        return Loaded::kAbsent;
    }
    File file;
    uint64_t size = 0;
    if (!file.Open(path.string())) {
        reason = path.string() + ": cannot be read: " + file.FailureReason();
        return Loaded::kUnreadable;
    }
    // The size is checked before the buffer is allocated; exactly 16 MiB still passes.
    if (!SizeOfOpenFile(file.Get(), size) || size > kMaxSidecarBytes) {
        reason = path.string() + ": damaged (too large for a sidecar)";
        return Loaded::kDamaged;
    }
    std::string text(static_cast<size_t>(size), '\0');
    if (!ReadExactlyAt(file.Get(), 0, text.data(), text.size())) {
        reason = path.string() + ": cannot be read";
        return Loaded::kUnreadable;
    }
    // With exceptions off, a syntax error yields a discarded value, for which is_object() is
    // false. An empty file and valid JSON such as [1] therefore end in the same branch.
    document = nlohmann::json::parse(text, nullptr, false);
    if (!document.is_object()) {
        reason = path.string() + ": damaged (not a JSON object)";
        return Loaded::kDamaged;
    }
    return Loaded::kObject;
}

// Renames a damaged file to the first free KEY.json.bad[.N]; false when none is free.
bool SetAside(const std::filesystem::path& path, std::string& reason) {
    for (int n = 1; n <= kMaxSetAside; ++n) {
        std::filesystem::path aside = path;
        aside += n == 1 ? std::string(".bad") : ".bad." + std::to_string(n);
        std::error_code error;
        // rename would replace an existing file, so taken names are skipped. WriteSection calls
        // this under the folder lock, which keeps other stores from taking the name in between.
        if (std::filesystem::exists(std::filesystem::symlink_status(aside, error))) {
            continue;
        }
        std::filesystem::rename(path, aside, error);
        if (error) {
            reason = path.string() + ": damaged, and cannot be moved aside: " + error.message();
            return false;
        }
        return true;
    }
    reason += "; it is kept, and nothing is written until it or its copies (.bad) are removed";
    return false;
}

bool MakeFolder(const std::filesystem::path& folder, std::string& reason) {
    std::error_code error;
    // True only when a folder was made, so one that already exists keeps its permissions. Success
    // is judged by is_directory below, which also accepts a folder that was there before.
    if (std::filesystem::create_directories(folder, error)) {
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    }
    if (!std::filesystem::is_directory(folder, error)) {
        reason = folder.string() +
                 ": cannot be made: " + (error ? error.message() : std::string("not a folder"));
        return false;
    }
    return true;
}

bool CheckKey(const std::string& key, std::string& reason) {
    if (IsSidecarKey(key)) {
        return true;
    }
    reason = "not a sidecar key (64 lowercase hex digits): " + key;
    return false;
}

}  // namespace

// The key becomes a file name in PathOf, so a separator or dot must not get through. Refusing
// capitals leaves each key a single spelling.
bool IsSidecarKey(const std::string& key) {
    if (key.size() != 64) {
        return false;
    }
    for (const char c : key) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

SidecarStore::SidecarStore(std::string folder) : folder(std::move(folder)) {}

std::string SidecarStore::DefaultFolder() {
    return (UserDesktopFolders().dataHome / "quenvista" / "sidecars").string();
}

std::filesystem::path SidecarStore::PathOf(const std::string& key) const {
    return folder / (key + ".json");
}

bool SidecarStore::ReadSection(const std::string& key, const std::string& section,
                               nlohmann::json& out, std::string& reason) const {
    // A null out with a true result means that nothing is stored, whether the file or just the
    // section is missing.
    out = nullptr;
    if (!CheckKey(key, reason)) {
        return false;
    }
    const FolderLock lock(folder);
    nlohmann::json document;
    switch (Load(PathOf(key), document, reason)) {
        case Loaded::kAbsent:
            return true;
        case Loaded::kObject:
            if (const auto found = document.find(section); found != document.end()) {
                out = *found;
            }
            return true;
        case Loaded::kDamaged:
        case Loaded::kUnreadable:
            return false;
    }
    return false;
}

// Loads the whole document, changes one section and writes everything back, so the other sections
// survive. The folder is made first because the lock needs it to open.
bool SidecarStore::WriteSection(const std::string& key, const std::string& section,
                                const nlohmann::json& value, std::string& reason,
                                OnDamage onDamage) {
    if (!CheckKey(key, reason) || !MakeFolder(folder, reason)) {
        return false;
    }
    // Held from load to write: otherwise two writers of different sections could both start from
    // the same document, and the later one would drop the earlier one's change.
    const FolderLock lock(folder);
    const std::filesystem::path path = PathOf(key);
    nlohmann::json document = nlohmann::json::object();
    switch (Load(path, document, reason)) {
        case Loaded::kAbsent:
        case Loaded::kObject:
            break;
        case Loaded::kDamaged:
            if (onDamage == OnDamage::kRefuse) {
                reason = path.string() + ": damaged, left as it is";
                return false;
            }
            if (!SetAside(path, reason)) {
                return false;
            }
            // Load may have left a discarded value or an array here, which cannot be indexed by
            // section name.
            document = nlohmann::json::object();
            break;
        case Loaded::kUnreadable:
            return false;
    }
    // Null removes the section, matching what ReadSection returns for a missing one. The file is
    // written even when no section remains, as an empty object.
    if (value.is_null()) {
        document.erase(section);
    } else {
        document[section] = value;
    }
    // Notes come from the user: text that is not UTF-8 is stored with U+FFFD, not refused.
    const std::string text =
        document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // After a successful SetAside, reason still holds Load's message about the damaged file.
    reason.clear();
    return WriteWholeFile(path, text, {}, reason);
}

}  // namespace qv
