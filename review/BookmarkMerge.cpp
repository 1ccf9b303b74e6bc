// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/BookmarkMerge.h"

#include <algorithm>
#include <map>
#include <string>

namespace qv {
namespace {

using Counts = std::map<std::string, int>;

// Entries compared by their text; a note that is not UTF-8 must not make that throw.
std::string TextOf(const nlohmann::json& entry) {
    // Objects in nlohmann::json hold their keys sorted, so entries with the same members give the
    // same text whatever order they were written in.
    return entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Counted instead of collected in a set, so that two identical bookmarks stay two.
Counts CountsOf(const nlohmann::json& list) {
    Counts counts;
    if (list.is_array()) {
        for (const nlohmann::json& entry : list) {
            ++counts[TextOf(entry)];
        }
    }
    return counts;
}

}  // namespace

nlohmann::json MergeBookmarks(const nlohmann::json& base, const nlohmann::json& mine,
                              const nlohmann::json& current) {
    const Counts before = CountsOf(base);
    Counts removed = before;
    Counts added = CountsOf(mine);
    // Leaves in `added` what mine has beyond base, and in `removed` what base has beyond mine.
    // Base A, A, B and mine A, C give added C and removed A, B.
    for (auto& [entry, count] : added) {
        const auto was = removed.find(entry);
        if (was != removed.end()) {
            const int kept = std::min(count, was->second);
            count -= kept;
            was->second -= kept;
        }
    }
    // Both windows adding the same entry make one entry of it.
    const Counts now = CountsOf(current);
    for (auto& [entry, count] : added) {
        const auto there = now.find(entry);
        const auto was = before.find(entry);
        // Copies another window has added since base; if it removed some, the clamp makes that 0.
        const int also =
            (there != now.end() ? there->second : 0) - (was != before.end() ? was->second : 0);
        count -= std::clamp(also, 0, count);
    }
    nlohmann::json merged = nlohmann::json::array();
    if (current.is_array()) {
        for (const nlohmann::json& entry : current) {
            // An entry base lacks gets a count of 0 here and so stays.
            int& gone = removed[TextOf(entry)];
            if (gone > 0) {
                --gone;
                continue;
            }
            merged.push_back(entry);
        }
    }
    if (mine.is_array()) {
        for (const nlohmann::json& entry : mine) {
            int& left = added[TextOf(entry)];
            if (left > 0) {
                --left;
                merged.push_back(entry);
            }
        }
    }
    return merged;
}

}  // namespace qv
