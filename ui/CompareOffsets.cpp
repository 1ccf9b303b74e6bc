// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CompareOffsets.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>

#include "container/ContentKey.h"
#include "ui/Sidecar.h"
#include "util/Digest.h"

namespace qv {

namespace {

// Write replaces its whole section, so the sound tracks' offsets live in a section of their own,
// which WriteSound updates one entry at a time.
const char* const kSection = "compare";
const char* const kSoundSection = "compareSound";

// The order of the tests matters: a const json must not be indexed with a key it lacks, so []
// comes only after contains. An absent or malformed section counts as one without offsets.
bool HoldsOffsets(const nlohmann::json& section) {
    return section.is_object() && section.contains("offsets") && section["offsets"].is_array();
}

// The content key of a sound recording and the section of the sound tracks' offsets,
// {"offsets": [{"recording": KEY, "offsetMs": N}, ...]} (made empty when absent).
bool ReadSoundSection(const SidecarStore& store, const std::string& setKey,
                      const std::string& soundPath, std::string& key, nlohmann::json& section,
                      std::string& reason) {
    if (!ContentKeyOf(soundPath, key, reason) ||
        !store.ReadSection(setKey, kSoundSection, section, reason)) {
        return false;
    }
    // After this a caller may index section["offsets"] without testing it again, whether the
    // section was missing, malformed or filled.
    if (!HoldsOffsets(section)) {
        section = {{"offsets", nlohmann::json::array()}};
    }
    return true;
}

// Gives the index, not the entry, so that WriteSound can change the entry in its own section. An
// entry without an integer offset is passed over, and of several with the same key the first
// counts.
std::optional<size_t> SoundEntry(const nlohmann::json& section, const std::string& key) {
    for (size_t at = 0; at < section["offsets"].size(); ++at) {
        const nlohmann::json& entry = section["offsets"][at];
        if (entry.is_object() && entry.value("recording", "") == key &&
            entry.contains("offsetMs") && entry["offsetMs"].is_number_integer()) {
            return at;
        }
    }
    return std::nullopt;
}

}  // namespace

bool CompareOffsets::Identify(const std::vector<std::string>& paths, std::string& reason) {
    // Read, Write and the sound methods rely on both the keys and setKey, so use them only after a
    // call that returned true; a failed one leaves the list partly filled.
    contentKeys.clear();
    for (const std::string& path : paths) {
        std::string key;
        if (!ContentKeyOf(path, key, reason)) {
            return false;
        }
        contentKeys.push_back(key);
    }
    // A copy is sorted because contentKeys has to stay in the order of the paths. Keys b, a and a,
    // b both join to "a+b"; a key given twice stays in twice and so makes another set.
    std::vector<std::string> sorted = contentKeys;
    std::sort(sorted.begin(), sorted.end());
    std::string joined;
    for (const std::string& key : sorted) {
        joined += (joined.empty() ? "" : "+") + key;
    }
    setKey = Sha256Hex(std::span(reinterpret_cast<const uint8_t*>(joined.data()), joined.size()));
    return true;
}

// {"offsets": [{"recording": KEY, "offsetMs": N}, ...]}; a recording compared with a copy
// of itself takes the entries of its key in order.
bool CompareOffsets::Read(const SidecarStore& store, std::vector<int64_t>& offsets,
                          std::string& reason) const {
    // Zeros come first, so the caller gets one value per recording even when there is nothing to
    // read or the read fails.
    offsets.assign(contentKeys.size(), 0);
    nlohmann::json section;
    if (!store.ReadSection(setKey, kSection, section, reason)) {
        return false;
    }
    if (!HoldsOffsets(section)) {
        return true;
    }
    // Marks entries already given to a pane. With panes A, B, A and entries A:5, A:9, B:2 the
    // offsets become 5, 2, 9; without the marks both A panes would get 5.
    std::vector<bool> taken(section["offsets"].size(), false);
    for (size_t pane = 0; pane < contentKeys.size(); ++pane) {
        for (size_t i = 0; i < taken.size(); ++i) {
            const nlohmann::json& entry = section["offsets"][i];
            if (taken[i] || !entry.is_object() ||
                entry.value("recording", "") != contentKeys[pane] || !entry.contains("offsetMs") ||
                !entry["offsetMs"].is_number_integer()) {
                continue;
            }
            offsets[pane] = entry["offsetMs"].get<int64_t>();
            taken[i] = true;
            break;
        }
    }
    return true;
}

bool CompareOffsets::Write(SidecarStore& store, const std::vector<int64_t>& offsets,
                           std::string& reason) const {
    nlohmann::json entries = nlohmann::json::array();
    // Stops at the shorter of the two lists, so a pane without an offset gets no entry and reads
    // back as 0.
    for (size_t pane = 0; pane < contentKeys.size() && pane < offsets.size(); ++pane) {
        entries.push_back({{"recording", contentKeys[pane]}, {"offsetMs", offsets[pane]}});
    }
    return store.WriteSection(setKey, kSection, {{"offsets", entries}}, reason);
}

bool CompareOffsets::ReadSound(const SidecarStore& store, const std::string& soundPath,
                               int64_t& offset, std::string& reason) const {
    offset = 0;
    std::string key;
    nlohmann::json section;
    if (!ReadSoundSection(store, setKey, soundPath, key, section, reason)) {
        return false;
    }
    if (const std::optional<size_t> at = SoundEntry(section, key)) {
        offset = section["offsets"][*at]["offsetMs"].get<int64_t>();
    }
    return true;
}

bool CompareOffsets::WriteSound(SidecarStore& store, const std::string& soundPath, int64_t offset,
                                std::string& reason) const {
    std::string key;
    nlohmann::json section;
    if (!ReadSoundSection(store, setKey, soundPath, key, section, reason)) {
        return false;
    }
    std::optional<size_t> at = SoundEntry(section, key);
    if (!at) {
        // The new entry gets its offset below, on the path shared with an existing one. The
        // section goes back whole, with the entries of the other sounds as they were read.
        section["offsets"].push_back({{"recording", key}});
        at = section["offsets"].size() - 1;
    }
    section["offsets"][*at]["offsetMs"] = offset;
    return store.WriteSection(setKey, kSoundSection, section, reason);
}

}  // namespace qv
