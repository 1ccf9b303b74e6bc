// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/CompareOffsets.h"

#include <algorithm>
#include <span>

#include "container/ContentKey.h"
#include "review/Sidecar.h"
#include "util/Digest.h"

namespace qv {

namespace {

// Both sections lie under the same set key but apart, so writing a sound's offset leaves those of
// the panes alone.
const char* const kSection = "compare";
const char* const kSoundSection = "compareSound";

// Reads a section of the file; a damaged one counts as none, and `ignored` names it.
bool ReadEntries(const SidecarStore& store, const std::string& setKey, const char* name,
                 std::vector<KeptOffset>& entries, std::string& reason, std::string& ignored) {
    ignored.clear();
    nlohmann::json section;
    if (!store.ReadSection(setKey, name, section, reason)) {
        return false;
    }
    // The result stays true: the caller goes on with no entries, and only a sidecar that cannot be
    // read is a failure.
    if (!ReadOffsetSection(section, entries)) {
        ignored = name;
    }
    return true;
}

}  // namespace

// All or nothing: one bad entry empties the list, so no pane gets an offset from a section that is
// only partly sound.
bool ReadOffsetSection(const nlohmann::json& section, std::vector<KeptOffset>& entries) {
    entries.clear();
    if (section.is_null()) {
        return true;
    }
    // find is asked only of an object; any other type goes straight to end() and is refused as
    // damaged.
    const auto list = section.is_object() ? section.find("offsets") : section.end();
    if (list == section.end() || !list->is_array()) {
        return false;
    }
    for (const nlohmann::json& entry : *list) {
        const auto recording = entry.is_object() ? entry.find("recording") : entry.end();
        const auto offset = entry.is_object() ? entry.find("offsetMs") : entry.end();
        // The unsigned test comes before the signed ones because a huge value would wrap:
        // 18446744073709551615 read as int64_t is -1 and would pass as an offset. 3600000 is still
        // taken, 3600001 is not.
        if (recording == entry.end() || !recording->is_string() || offset == entry.end() ||
            !offset->is_number_integer() ||
            (offset->is_number_unsigned() && offset->get<uint64_t>() > kLargestOffsetMs) ||
            offset->get<int64_t>() < -kLargestOffsetMs ||
            offset->get<int64_t>() > kLargestOffsetMs) {
            entries.clear();
            return false;
        }
        entries.push_back({recording->get<std::string>(), offset->get<int64_t>()});
    }
    return true;
}

// Writes the form that ReadOffsetSection reads, without checking the range, so an offset beyond
// the limit would make the whole section count as damaged at the next read.
nlohmann::json OffsetSection(const std::vector<KeptOffset>& entries) {
    nlohmann::json list = nlohmann::json::array();
    for (const KeptOffset& entry : entries) {
        list.push_back({{"recording", entry.recording}, {"offsetMs", entry.offsetMs}});
    }
    // A braced list of pairs that start with a string becomes a JSON object, here with the single
    // member "offsets".
    return {{"offsets", list}};
}

// Has to succeed before the other methods are used, as they look up by the keys it sets.
bool CompareOffsets::Identify(const std::vector<std::string>& paths, std::string& reason) {
    contentKeys.clear();
    for (const std::string& path : paths) {
        std::string key;
        if (!ContentKeyOf(path, key, reason)) {
            return false;
        }
        contentKeys.push_back(key);
    }
    // A copy is sorted, since contentKeys must stay in the order of the paths for the panes to get
    // their own offsets.
    std::vector<std::string> sorted = contentKeys;
    std::sort(sorted.begin(), sorted.end());
    std::string joined;
    for (const std::string& key : sorted) {
        // Keys "b" and "a" give "a+b". Equal keys are kept, so a recording beside its own copy is
        // another set than the recording alone.
        joined += (joined.empty() ? "" : "+") + key;
    }
    setKey = Sha256Hex(std::span(reinterpret_cast<const uint8_t*>(joined.data()), joined.size()));
    return true;
}

// A recording compared with a copy of itself takes the entries of its key in order.
bool CompareOffsets::Read(const SidecarStore& store, std::vector<int64_t>& offsets,
                          std::string& reason, std::string& ignored) const {
    // Set before anything can fail, so a pane without an entry, or a failed read, leaves 0.
    offsets.assign(contentKeys.size(), 0);
    std::vector<KeptOffset> entries;
    if (!ReadEntries(store, setKey, kSection, entries, reason, ignored)) {
        return false;
    }
    std::vector<bool> taken(entries.size(), false);
    for (size_t pane = 0; pane < contentKeys.size(); ++pane) {
        for (size_t i = 0; i < entries.size(); ++i) {
            // With two panes of key K and entries K 0 and K 500, the first pane takes 0 and the
            // second 500; without `taken` both would get 0.
            if (!taken[i] && entries[i].recording == contentKeys[pane]) {
                offsets[pane] = entries[i].offsetMs;
                taken[i] = true;
                break;
            }
        }
    }
    return true;
}

bool CompareOffsets::Write(SidecarStore& store, const std::vector<int64_t>& offsets,
                           std::string& reason) const {
    std::vector<KeptOffset> entries;
    // Stops at the shorter list, so a pane without an offset, or an offset without a pane, is not
    // written.
    for (size_t pane = 0; pane < contentKeys.size() && pane < offsets.size(); ++pane) {
        entries.push_back({contentKeys[pane], offsets[pane]});
    }
    return store.UpdateSection(
        setKey, kSection,
        [&](const nlohmann::json& current) {
            // The list read here is thrown away: the new entries replace the section whole, and
            // the reading only tells whether the old one was damaged.
            std::vector<KeptOffset> kept;
            return SidecarStore::SectionChange{OffsetSection(entries),
                                               !ReadOffsetSection(current, kept)};
        },
        reason);
}

bool CompareOffsets::ReadSound(const SidecarStore& store, const std::string& soundPath,
                               int64_t& offset, std::string& reason, std::string& ignored) const {
    offset = 0;
    std::string key;
    std::vector<KeptOffset> entries;
    // The key is made from the sound file at each call, so a file that cannot be read fails before
    // the sidecar is touched, with `ignored` left as it came.
    if (!ContentKeyOf(soundPath, key, reason) ||
        !ReadEntries(store, setKey, kSoundSection, entries, reason, ignored)) {
        return false;
    }
    // The first match is enough, as WriteSound changes an entry it finds and adds no second one.
    for (const KeptOffset& entry : entries) {
        if (entry.recording == key) {
            offset = entry.offsetMs;
            break;
        }
    }
    return true;
}

bool CompareOffsets::WriteSound(SidecarStore& store, const std::string& soundPath, int64_t offset,
                                std::string& reason) const {
    std::string key;
    if (!ContentKeyOf(soundPath, key, reason)) {
        return false;
    }
    return store.UpdateSection(
        setKey, kSoundSection,
        [&](const nlohmann::json& current) {
            // Starts from what the section holds at the time of the update, so the offsets of
            // other sounds are carried over. From a damaged section nothing is, and the new list
            // holds this sound alone.
            std::vector<KeptOffset> entries;
            const bool damaged = !ReadOffsetSection(current, entries);
            const auto at = std::find_if(entries.begin(), entries.end(),
                                         [&](const KeptOffset& e) { return e.recording == key; });
            if (at == entries.end()) {
                entries.push_back({key, offset});
            } else {
                at->offsetMs = offset;
            }
            return SidecarStore::SectionChange{OffsetSection(entries), damaged};
        },
        reason);
}

}  // namespace qv
