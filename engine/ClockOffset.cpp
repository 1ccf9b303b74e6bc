// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ClockOffset.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qv {

// Reads clock offsets from text, interpolates between them and writes them out as text or JSON.
// Parsing accepts a specification whole or not at all: "1500:+110:phone" gives recordedMs 1500,
// offsetMs 110000 and reference "phone". ClockOffsetAt sorts its own copy of the entries, so
// callers may pass them in any order.
std::optional<ClockOffsetEntry> ParseClockOffsetSpec(const std::string& spec) {
    const size_t colon = spec.find(':');
    // The first character that is not a digit must be the first colon, which rules out signs and
    // spaces that strtoull would accept.
    if (colon == std::string::npos || colon == 0 || spec.find_first_not_of("0123456789") != colon) {
        return std::nullopt;
    }
    // strtoull reports overflow through errno and does not clear it on success, so an older error
    // would otherwise reject a good value.
    errno = 0;
    const unsigned long long recorded = std::strtoull(spec.c_str(), nullptr, 10);
    const size_t second = spec.find(':', colon + 1);
    const std::string offset = spec.substr(
        colon + 1, second == std::string::npos ? std::string::npos : second - colon - 1);
    // Limiting the characters keeps out exponents, hexadecimal and "inf", which strtod would take.
    if (errno != 0 || recorded > UINT32_MAX || offset.size() < 2 ||
        (offset[0] != '+' && offset[0] != '-') ||
        offset.find_first_not_of("0123456789.", 1) != std::string::npos) {
        return std::nullopt;
    }
    char* end = nullptr;
    // Forms such as "+." or "+1.2.3" pass the character test but leave end before the terminator,
    // so they are refused below.
    const double seconds = std::strtod(offset.c_str(), &end);
    // A century either way is more than any recorder's clock is off.
    if (end == nullptr || *end != '\0' || !std::isfinite(seconds) || std::fabs(seconds) > 3.2e9) {
        return std::nullopt;
    }
    ClockOffsetEntry entry;
    entry.recordedMs = static_cast<uint32_t>(recorded);
    entry.offsetMs = std::llround(seconds * 1000);
    if (second != std::string::npos) {
        // Everything after the second colon belongs to the reference, further colons included.
        entry.reference = spec.substr(second + 1);
    }
    return entry;
}

std::vector<ClockOffsetEntry> SortedEntries(std::span<const ClockOffsetEntry> entries) {
    std::vector<ClockOffsetEntry> sorted(entries.begin(), entries.end());
    // Stable, so entries with the same time keep the order they were given in.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ClockOffsetEntry& a, const ClockOffsetEntry& b) {
                         return a.recordedMs < b.recordedMs;
                     });
    return sorted;
}

std::optional<int64_t> ClockOffsetAt(std::span<const ClockOffsetEntry> entries,
                                     uint32_t recordedMs) {
    if (entries.empty()) {
        return std::nullopt;
    }
    const std::vector<ClockOffsetEntry> sorted = SortedEntries(entries);
    if (recordedMs <= sorted.front().recordedMs) {
        return sorted.front().offsetMs;
    }
    if (recordedMs >= sorted.back().recordedMs) {
        return sorted.back().offsetMs;
    }
    // The two returns above leave only times strictly between the first and last entry, so both
    // neighbours exist. next is later than recordedMs and before is not, so the divisor below is
    // never 0.
    const auto after = std::upper_bound(
        sorted.begin(), sorted.end(), recordedMs,
        [](uint32_t ms, const ClockOffsetEntry& entry) { return ms < entry.recordedMs; });
    const ClockOffsetEntry& next = *after;
    const ClockOffsetEntry& before = *(after - 1);
    // Two entries at one time: the later one given counts from there.
    const double share = static_cast<double>(recordedMs - before.recordedMs) /
                         static_cast<double>(next.recordedMs - before.recordedMs);
    // Between +2000 at 1000 ms and +4000 at 3000 ms, the time 1500 has share 0.25 and gives +2500.
    return before.offsetMs +
           std::llround(share * static_cast<double>(next.offsetMs - before.offsetMs));
}

std::string OffsetText(int64_t offsetMs) {
    char text[40];
    // The sign is written separately because whole seconds lose it: -500 ms has 0 seconds and must
    // read "-0.500 s".
    const int64_t magnitude = offsetMs < 0 ? -offsetMs : offsetMs;
    std::snprintf(text, sizeof text, "%c%lld.%03lld s", offsetMs < 0 ? '-' : '+',
                  static_cast<long long>(magnitude / 1000),
                  static_cast<long long>(magnitude % 1000));
    return text;
}

std::string EntryText(const ClockOffsetEntry& entry) {
    return "at " + std::to_string(entry.recordedMs) + " ms " + OffsetText(entry.offsetMs) +
           (entry.reference.empty() ? "" : " (" + entry.reference + ")");
}

nlohmann::json ClockOffsetJson(const ClockOffsetEntry& entry) {
    return {{"recordedMs", entry.recordedMs},
            {"offsetMs", entry.offsetMs},
            {"reference", entry.reference},
            {"user", entry.user},
            {"enteredAt", entry.enteredAt}};
}

}  // namespace qv
