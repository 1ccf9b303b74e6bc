// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>

namespace qv {

// What the player keeps about a recording away from it: one JSON file per key in a folder
// of the user's data, holding one object whose members are named sections ("marks",
// "bookmarks", ...), each owned by the feature that writes it and checked by it when read.
// A key is 64 lowercase hex digits (a content key, or the SHA-256 of several joined), so
// it is also a safe file name.
//
// Every call holds the folder's lock for its read or its read-modify-write (SidecarFolder),
// and a write changes one section of the file as it is at that moment, so that writers of
// different sections, and two windows on one section through UpdateSection, never drop
// each other's work; the store itself holds only its folder and may be used from any thread.
//
// A file that is not a JSON object (or is too large or nested too deep) is never
// overwritten: the first write after it moves it aside to KEY.json.bad (then .bad.2 ...
// .bad.9; with all of those taken the write is refused) and says where, so that what it
// held can still be recovered by hand.
//
// The measured activity is not kept here (ActivityCacheStore): the old files that held it
// as a section are read without it, and lose it at their next write (DropOldActivity).
class SidecarStore {
  public:
    explicit SidecarStore(std::string folder);

    // $XDG_DATA_HOME (when absolute, else ~/.local/share) + /quenvista/sidecars.
    static std::string DefaultFolder();

    // The section of key's file; out is null, and the result true, when the file or the
    // section is absent. False with the reason when the folder is refused or the file
    // cannot be read or is damaged.
    // oldActivity: whether the file still holds the old activity section.
    bool ReadSection(const std::string& key, const std::string& section, nlohmann::json& out,
                     std::string& reason, bool* oldActivity = nullptr) const;

    // A background writer refuses (kRefuse) instead of moving a damaged file aside, so
    // that the feature the user works with finds it and says so.
    enum class OnDamage { kSetAside, kRefuse };

    // The new value of a section made from the one in the file now (null when absent);
    // a null value removes the section. setAsideCurrent keeps a current section the
    // feature cannot read under "SECTION.bad" (replacing an older one) instead of losing it.
    struct SectionChange {
        nlohmann::json value;
        bool setAsideCurrent = false;
    };
    using Change = std::function<SectionChange(const nlohmann::json& current)>;
    // Reads the file, changes the one section and renames the new file into place, all
    // under the lock; the folder is made (for the user alone) when missing. A file that
    // would grow past kMaxSidecarBytes is refused, so that the reader always takes what was
    // written. setAsideAs: the path a damaged file was moved to, empty when none was.
    bool UpdateSection(const std::string& key, const std::string& section, const Change& change,
                       std::string& reason, OnDamage onDamage = OnDamage::kSetAside,
                       std::string* setAsideAs = nullptr);
    // Replaces one section, keeping the others.
    bool WriteSection(const std::string& key, const std::string& section,
                      const nlohmann::json& value, std::string& reason,
                      OnDamage onDamage = OnDamage::kSetAside, std::string* setAsideAs = nullptr);
    // Rewrites an old file without its activity section (true when there is nothing to do);
    // a damaged file is left as it is.
    bool DropOldActivity(const std::string& key, std::string& reason);

    // The file of key (whether it exists or not).
    std::filesystem::path PathOf(const std::string& key) const;

  private:
    std::filesystem::path folder;
};

// Whether key may name a sidecar: 64 lowercase hex digits.
bool IsSidecarKey(const std::string& key);

}  // namespace qv
