// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/Sidecar.h"

#include "platform/DesktopFolders.h"
#include "review/SidecarFolder.h"
#include "review/SidecarJson.h"

namespace qv {
namespace {

// Keeps named sections in one JSON file per key. A call checks the key, opens a SidecarFolder,
// whose lock lasts until the call returns, and lets Load turn the file into a document or say why
// not. ReadSection picks one section out; UpdateSection lets a callback change one and replaces
// the whole file, and WriteSection is UpdateSection with a fixed value. A damaged file is moved
// aside or left, as the caller chooses, while one that cannot be read stops the write.
constexpr int kMaxSetAside = 9;

// kDamaged means that what is there is no sidecar and may be moved aside; kUnreadable means that
// it could not be looked at, so the file must stay where it is.
enum class Loaded { kAbsent, kObject, kDamaged, kUnreadable };

std::string FileName(const std::string& key) {
    return key + ".json";
}

// Reads and parses one file. name is relative to the opened folder; shown is the path named in the
// reason when parsing fails.
Loaded Load(const SidecarFolder& folder, const std::string& name, const std::string& shown,
            nlohmann::json& document, std::string& reason, bool* oldActivity = nullptr) {
    std::string text, why;
    switch (folder.ReadFile(name, kMaxOldSidecarBytes, text, why)) {
        case SidecarFolder::Read::kAbsent:
            return Loaded::kAbsent;
        case SidecarFolder::Read::kNotAFile:
            // Not one of ours, so it is moved aside like any other damage (moving a link
            // moves the link, not what it leads to).
            reason = why;
            return Loaded::kDamaged;
        case SidecarFolder::Read::kFailed:
            reason = why;
            return Loaded::kUnreadable;
        case SidecarFolder::Read::kRead:
            break;
    }
    if (!ParseSidecar(text, document, why, oldActivity)) {
        reason = shown + ": damaged (" + why + ")";
        return Loaded::kDamaged;
    }
    return Loaded::kObject;
}

// Renames a damaged file to the first free KEY.json.bad[.N] and says which; false when
// none is free.
bool SetAside(const SidecarFolder& folder, const std::string& name, std::string& asideName,
              std::string& reason) {
    for (int n = 1; n <= kMaxSetAside; ++n) {
        const std::string aside =
            name + (n == 1 ? std::string(".bad") : ".bad." + std::to_string(n));
        // A rename would silently replace a file of that name, so an earlier copy is ruled out
        // first; the exclusive lock keeps other writers of the store from taking the name in
        // between.
        if (!folder.Exists(aside)) {
            asideName = aside;
            return folder.Rename(name, aside, reason);
        }
    }
    reason += "; it is kept, and nothing is written until it or its copies (.bad) are removed";
    return false;
}

// Called before the folder is opened, so that a key with a slash in it never becomes part of a
// file name there.
bool CheckKey(const std::string& key, std::string& reason) {
    if (IsSidecarKey(key)) {
        return true;
    }
    reason = "not a sidecar key (64 lowercase hex digits): " + key;
    return false;
}

}  // namespace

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
    return folder / FileName(key);
}

bool SidecarStore::ReadSection(const std::string& key, const std::string& section,
                               nlohmann::json& out, std::string& reason, bool* oldActivity) const {
    out = nullptr;
    if (oldActivity != nullptr) {
        *oldActivity = false;
    }
    if (!CheckKey(key, reason)) {
        return false;
    }
    SidecarFolder opened;
    // A missing folder opens for reading too; its files then read as absent, and the section comes
    // back null with true.
    if (!opened.Open(folder, SidecarFolder::Use::kRead, reason)) {
        return false;
    }
    nlohmann::json document;
    switch (Load(opened, FileName(key), PathOf(key).string(), document, reason, oldActivity)) {
        case Loaded::kAbsent:
            return true;
        case Loaded::kObject:
            if (const auto found = document.find(section); found != document.end()) {
                out = std::move(*found);
            }
            return true;
        case Loaded::kDamaged:
        case Loaded::kUnreadable:
            return false;
    }
    return false;
}

bool SidecarStore::UpdateSection(const std::string& key, const std::string& section,
                                 const Change& change, std::string& reason, OnDamage onDamage,
                                 std::string* setAsideAs) {
    if (setAsideAs != nullptr) {
        setAsideAs->clear();
    }
    if (!CheckKey(key, reason)) {
        return false;
    }
    SidecarFolder opened;
    if (!opened.Open(folder, SidecarFolder::Use::kWrite, reason)) {
        return false;
    }
    const std::string name = FileName(key);
    nlohmann::json document = nlohmann::json::object();
    switch (Load(opened, name, PathOf(key).string(), document, reason)) {
        case Loaded::kAbsent:
        case Loaded::kObject:
            break;
        case Loaded::kDamaged: {
            if (onDamage == OnDamage::kRefuse) {
                reason = PathOf(key).string() + ": damaged, left as it is";
                return false;
            }
            std::string aside;
            if (!SetAside(opened, name, aside, reason)) {
                return false;
            }
            if (setAsideAs != nullptr) {
                *setAsideAs = (folder / aside).string();
            }
            // The damaged contents now lie under the aside name, so the update starts from an
            // empty object and change is given null.
            document = nlohmann::json::object();
            break;
        }
        case Loaded::kUnreadable:
            return false;
    }
    const auto found = document.find(section);
    // change runs while the exclusive lock is held. It must not call this store on the same
    // folder: that call would open the lock file anew and wait for a lock that is released only
    // after change returns.
    SectionChange changed = change(found != document.end() ? *found : nlohmann::json());
    if (changed.setAsideCurrent && found != document.end()) {
        // For "marks" the old value goes to "marks.bad"; the moved-from member is then erased or
        // overwritten below.
        document[section + ".bad"] = std::move(*found);
    }
    if (changed.value.is_null()) {
        document.erase(section);
    } else {
        document[section] = std::move(changed.value);
    }
    // What the reader takes: a file this program wrote is always one it can read.
    const std::string text = SidecarText(document);
    // Checked before Replace, so a refusal leaves the file in place as it was.
    if (text.size() > kMaxSidecarBytes) {
        reason = PathOf(key).string() + ": cannot be written: it would be too large for a sidecar";
        return false;
    }
    // Load leaves its reason behind even when the damaged file was set aside; cleared so that a
    // successful write reports none.
    reason.clear();
    return opened.Replace(name, text, reason);
}

bool SidecarStore::WriteSection(const std::string& key, const std::string& section,
                                const nlohmann::json& value, std::string& reason, OnDamage onDamage,
                                std::string* setAsideAs) {
    return UpdateSection(
        key, section, [&](const nlohmann::json&) { return SectionChange{value}; }, reason, onDamage,
        setAsideAs);
}

bool SidecarStore::DropOldActivity(const std::string& key, std::string& reason) {
    if (!CheckKey(key, reason)) {
        return false;
    }
    SidecarFolder opened;
    if (!opened.Open(folder, SidecarFolder::Use::kWrite, reason)) {
        return false;
    }
    nlohmann::json document;
    bool oldActivity = false;
    if (Load(opened, FileName(key), PathOf(key).string(), document, reason, &oldActivity) !=
        Loaded::kObject) {
        return false;
    }
    if (!oldActivity) {
        return true;
    }
    // Nothing is erased here: the removal rests on ParseSidecar having left the activity section
    // out of document.
    const std::string text = SidecarText(document);
    if (text.size() > kMaxSidecarBytes) {
        reason =
            PathOf(key).string() + ": left as it is: too large for a sidecar without its figures";
        return false;
    }
    return opened.Replace(FileName(key), text, reason);
}

}  // namespace qv
