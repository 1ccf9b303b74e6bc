// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>

namespace qv {

// The bookmarks section after one window's change, when another window may have written
// the same recording's bookmarks since this one last read them: what the file holds now
// (current) stays, and this window's own change since `base` (the section as it last read
// or wrote it; `mine` is its list now) is applied to it: entries it added are added,
// entries it removed are removed (a renamed bookmark is both). Entries are the sections'
// array elements, compared whole; null counts as an empty list.
nlohmann::json MergeBookmarks(const nlohmann::json& base, const nlohmann::json& mine,
                              const nlohmann::json& current);

}  // namespace qv
