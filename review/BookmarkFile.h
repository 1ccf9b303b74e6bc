// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "review/BookmarkCsv.h"
#include "review/Marks.h"

namespace qv {

// The bookmarks of one recording as a JSON file another copy of the program can take in:
// {"format": "quenvista-bookmarks", "version": 1, "recording": {"file", "size", "sha256"},
//  "bookmarks": [the sidecar's entries]}.
std::string BookmarksJson(const std::vector<Bookmark>& bookmarks,
                          const RecordingIdentity& recording);

enum class BookmarkFileFailure {
    kNone,
    kUnreadable,      // not such a file, or an entry that cannot be read
    kOtherRecording,  // it names a recording of another size or SHA-256
};

// The bookmarks of such a file for the recording `open`: refused when the file names
// another recording (by size and SHA-256; the name may differ) or cannot be read; the
// reason says which, with both recordings' names for kOtherRecording.
BookmarkFileFailure ReadBookmarksJson(std::string_view text, const RecordingIdentity& open,
                                      std::vector<Bookmark>& bookmarks, std::string& named,
                                      std::string& reason);

}  // namespace qv
