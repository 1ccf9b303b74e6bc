// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace qv {

// What the player keeps about a recording away from it: one JSON file per key in a folder
// of the user's data, holding one object whose members are named sections ("marks",
// "bookmarks", ...), each owned by the feature that writes it. A key is 64 lowercase hex
// digits (a content key, or the SHA-256 of several joined), so it is also a safe file name.
//
// Every call locks the folder for its read-modify-write (an advisory lock other processes
// and threads honour), so writers of different sections never drop each other's work; the
// store itself holds only its folder and may be used from any thread.
//
// A file that is not a JSON object is never overwritten: the first write after it moves it
// aside to KEY.json.bad (then .bad.2 ... .bad.9; with all of those taken the write is
// refused), so what it held can still be recovered by hand.
class SidecarStore {
  public:
    explicit SidecarStore(std::string folder);

    // $XDG_DATA_HOME (when absolute, else ~/.local/share) + /quenvista/sidecars.
    static std::string DefaultFolder();

    // The section of key's file; out is null, and the result true, when the file or the
    // section is absent. False with the reason when the file cannot be read or is damaged.
    bool ReadSection(const std::string& key, const std::string& section, nlohmann::json& out,
                     std::string& reason) const;
    // Replaces one section, keeping the others, and renames the new file into place; the
    // folder is made (for the user alone) when missing. A null value removes the section.
    // A background writer refuses (kRefuse) instead of moving a damaged file aside, so
    // that the feature the user works with finds it and says so.
    enum class OnDamage { kSetAside, kRefuse };
    bool WriteSection(const std::string& key, const std::string& section,
                      const nlohmann::json& value, std::string& reason,
                      OnDamage onDamage = OnDamage::kSetAside);

    // The file of key (whether it exists or not).
    std::filesystem::path PathOf(const std::string& key) const;

  private:
    std::filesystem::path folder;
};

// Whether key may name a sidecar: 64 lowercase hex digits.
bool IsSidecarKey(const std::string& key);

}  // namespace qv
