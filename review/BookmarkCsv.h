// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "review/Marks.h"

namespace qv {

// Which recording a list of bookmarks belongs to: its file name (without the folder), size
// and the SHA-256 of the whole file, so that a copy anywhere is recognised.
struct RecordingIdentity {
    std::string fileName;
    uint64_t bytes = 0;
    std::string sha256;  // lowercase hex
    bool operator==(const RecordingIdentity&) const = default;
};

// The identity of the recording at path; false with the reason when it cannot be read.
bool IdentifyRecording(const std::string& path, RecordingIdentity& identity, std::string& reason);

// The bookmarks as CSV (RFC 4180: CRLF line ends, a field holding a comma, a quote or a line
// break in quotes with its quotes doubled; UTF-8 without a byte-order mark). A header line,
// then one line a bookmark: picture number (from 1), packet index, recorded time in ms,
// capture time ("2007-05-01 14:32:05", empty when impossible), note, then the recording's
// file name, size and SHA-256 (the same on every line, so that each line says where it
// belongs). Sound has no picture and packet: those fields stay empty.
std::string BookmarksCsv(const std::vector<Bookmark>& bookmarks,
                         const RecordingIdentity& recording);

// One field as RFC 4180 writes it.
std::string CsvField(std::string_view text);

}  // namespace qv
