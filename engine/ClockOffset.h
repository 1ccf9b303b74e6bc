// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qv {

// How far the recorder's clock was from a reference at one picture: the true time is the
// capture time plus offsetMs. Several entries describe a drifting clock; between two the
// offset changes linearly in recorded time, before the first and after the last it stays
// that entry's. The recording and its capture fields are never changed: the offset stands
// beside them.
struct ClockOffsetEntry {
    uint32_t recordedMs = 0;  // the recorded time of the picture it was taken at
    int64_t offsetMs = 0;     // reference minus recorder clock
    std::string reference;    // what the true time came from: "phone, network time"
    std::string user;
    std::string enteredAt;  // UTC, ISO 8601
};

// "MS:OFFSET[:REFERENCE]": at recorded time MS the recorder's clock was OFFSET seconds
// behind the reference (+110, -3600, +1.5; the sign is required). nullopt when it is not.
std::optional<ClockOffsetEntry> ParseClockOffsetSpec(const std::string& spec);

// The offset at a recorded time; nullopt without entries. Entries in any order.
std::optional<int64_t> ClockOffsetAt(std::span<const ClockOffsetEntry> entries,
                                     uint32_t recordedMs);

// "+110.000 s" as the reports write offsets.
std::string OffsetText(int64_t offsetMs);

// "at 1500 ms +110.000 s (phone, network time)": one entry as reports and films name it.
std::string EntryText(const ClockOffsetEntry& entry);

// The entries sorted by recorded time, as the reports list them.
std::vector<ClockOffsetEntry> SortedEntries(std::span<const ClockOffsetEntry> entries);

nlohmann::json ClockOffsetJson(const ClockOffsetEntry& entry);

}  // namespace qv
