// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/ClockOffset.h"
#include "engine/TimingSummary.h"

namespace qv {

// What decoding the range found: good items (shown pictures or whole audio sections) of
// those presented, and one line per item that is not good.
struct RangeVerdict {
    bool audio = false;  // the items are audio sections
    uint64_t presented = 0;
    uint64_t good = 0;
    std::vector<std::string> problems;
    // Empty when the run reached the end of the range; else why it stopped.
    std::string incomplete;
    // What is not a problem but should be said (kScrambledSoundNote); empty for none.
    std::string note;

    // Everything in the range decoded, to its end.
    bool Sound() const { return problems.empty() && incomplete.empty(); }
};

// The facts that let someone else check an export: which recording (its size and
// SHA-256), which stretch of it, how that stretch decoded, and who made the export when.
struct RangeReport {
    std::string path;       // absolute
    std::string givenPath;  // as it was given
    uint64_t size = 0;
    std::string sha256;
    // The range as asked (recorded times in ms).
    uint32_t startMs = 0;
    uint32_t endMs = UINT32_MAX;
    // The pictures in it, numbered from 1 in file order; none when count is 0.
    uint64_t pictureCount = 0;
    uint64_t firstPicture = 0;
    uint64_t lastPicture = 0;
    uint32_t firstTimeMs = 0;
    uint32_t lastTimeMs = 0;
    // Seconds since 1970 of the first and last picture; nullopt for an impossible date.
    std::optional<int64_t> firstCapture;
    std::optional<int64_t> lastCapture;
    // The recorder clock against a reference: the report gives corrected times beside the
    // capture times.
    std::vector<ClockOffsetEntry> clockOffsets;
    RangeVerdict verdict;
    // The timing of the pictures shown in the range (a video recording's).
    std::optional<TimingSummary> timing;
    // How an export made from the range keeps it, e.g. "pictures re-encoded: H.264 ...".
    std::vector<std::string> handling;
    std::string program;  // "msdtool 0.1.0"
    std::string madeAt;   // UTC, ISO 8601
};

// Fills path, size, sha256 and the pictures of [startMs, endMs] (the pictures a run from
// startMs presents up to endMs); false with a reason when the recording cannot be read.
bool DescribeRange(const std::string& path, uint32_t startMs, uint32_t endMs, RangeReport& report,
                   std::string& reason);

// The report as lines of "name: value" text, and as one JSON object on one line.
std::string RangeReportText(const RangeReport& report);
std::string RangeReportJson(const RangeReport& report);
// In place of the report of a recording that cannot be read: one JSON line whose verify
// verdict is "unreadable", with the reason.
std::string UnreadableReportJson(const std::string& path, const std::string& reason);

// The time now in UTC as ISO 8601: 2026-12-18T23:01:02Z.
std::string UtcNow();

}  // namespace qv
