// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/ActivityCacheStore.h"

#include <algorithm>

#include "platform/DesktopFolders.h"
#include "review/ActivityCache.h"
#include "review/Sidecar.h"
#include "review/SidecarFolder.h"

namespace qv {
namespace {

// Keeps one file of activity figures per content key in a cache folder and holds the folder to a
// total size. Read and Write check the key first, open the folder for the length of the call, and
// convert the figures with PicturesOfCache and ActivityCacheBytes. A file that does not decode
// fails the read, so the caller can measure again. After a successful replacement, Write has Bound
// remove the oldest files, sparing the one just written.
constexpr const char* kSuffix = ".activity";

std::string FileName(const std::string& key) {
    return key + kSuffix;
}

// Removes the oldest cache files (never keep's) while all of them hold more than the bound.
void Bound(const SidecarFolder& opened, const std::string& keep) {
    std::vector<SidecarFolder::Entry> files = opened.Files(kSuffix);
    uint64_t total = 0;
    for (const SidecarFolder::Entry& file : files) {
        total += file.bytes;
    }
    // Oldest first; the name decides between equal times, so the order does not depend on how the
    // folder was listed.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return a.modified != b.modified ? a.modified < b.modified : a.name < b.name;
    });
    for (const SidecarFolder::Entry& file : files) {
        // Tested before each removal, so no more goes than needed: nine files of 60 MiB make 540,
        // and removing the oldest leaves 480, below 512.
        if (total <= kMaxActivityCacheFolderBytes) {
            break;
        }
        // Only a removal that succeeded lowers the total; when one fails, the next oldest file is
        // tried instead.
        if (file.name != keep && opened.Remove(file.name)) {
            total -= file.bytes;
        }
    }
}

}  // namespace

ActivityCacheStore::ActivityCacheStore(std::string folder) : folder(std::move(folder)) {}

std::string ActivityCacheStore::DefaultFolder() {
    return (UserCacheHome() / "quenvista" / "activity").string();
}

std::filesystem::path ActivityCacheStore::PathOf(const std::string& key) const {
    return folder / FileName(key);
}

bool ActivityCacheStore::Read(const std::string& key, std::vector<PictureActivity>& pictures,
                              std::string& reason) const {
    pictures.clear();
    reason.clear();
    // The key becomes a file name, so it is checked before the folder is touched.
    if (!IsSidecarKey(key)) {
        reason = "not a content key: " + key;
        return false;
    }
    SidecarFolder opened;
    if (!opened.Open(folder, SidecarFolder::Use::kRead, reason)) {
        return false;
    }
    std::string bytes;
    switch (opened.ReadFile(FileName(key), kMaxActivityCacheBytes, bytes, reason)) {
        case SidecarFolder::Read::kAbsent:
            return false;
        case SidecarFolder::Read::kNotAFile:
        case SidecarFolder::Read::kFailed:
            return false;
        case SidecarFolder::Read::kRead:
            break;
    }
    if (!PicturesOfCache(bytes, pictures)) {
        reason = PathOf(key).string() + ": damaged or of another version; measured again";
        return false;
    }
    return true;
}

bool ActivityCacheStore::Write(const std::string& key, std::span<const PictureActivity> pictures,
                               std::string& reason) {
    if (!IsSidecarKey(key)) {
        reason = "not a content key: " + key;
        return false;
    }
    SidecarFolder opened;
    if (!opened.Open(folder, SidecarFolder::Use::kWrite, reason)) {
        return false;
    }
    const std::string bytes = ActivityCacheBytes(pictures);
    // Empty can only mean too many pictures: even an empty list yields the 20-byte head.
    if (bytes.empty()) {
        // Figures of an older measurement must not stand in for these.
        opened.Remove(FileName(key));
        reason = PathOf(key).string() + ": not kept: too many pictures for the cache";
        return false;
    }
    if (!opened.Replace(FileName(key), bytes, reason)) {
        return false;
    }
    // Runs after the replacement, so that the new file's size counts towards the total.
    Bound(opened, FileName(key));
    return true;
}

}  // namespace qv
