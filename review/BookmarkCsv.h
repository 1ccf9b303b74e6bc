// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "review/Marks.h"

namespace qv {

// The bookmarks as CSV (RFC 4180: CRLF line ends, a field holding a comma, a quote or a line
// break in quotes with its quotes doubled; UTF-8 without a byte-order mark). A header line,
// then one line a bookmark: picture number (from 1), packet index, recorded time in ms,
// capture time ("2007-05-01 14:32:05", empty when impossible), note. Sound has no picture
// and packet: those fields stay empty.
std::string BookmarksCsv(const std::vector<Bookmark>& bookmarks);

// One field as RFC 4180 writes it.
std::string CsvField(std::string_view text);

}  // namespace qv
