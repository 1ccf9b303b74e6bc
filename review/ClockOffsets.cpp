// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/ClockOffsets.h"

#include <cstdio>
#include <cstdlib>
#include <regex>

namespace qv {

namespace {

// The step by which a time typed without a date may move to a neighbouring day.
constexpr int64_t kMsPerDay = int64_t{86400} * 1000;
// A century either way, as the command line's offsets.
constexpr int64_t kMaxOffsetMs = int64_t{3200000000} * 1000;

// Strips spaces and tabs at both ends; text of nothing else comes back empty.
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// On false the entry may be half filled, so the caller has to drop it.
bool TakeEntry(const nlohmann::json& item, ClockOffsetEntry& entry) {
    if (!item.is_object()) {
        return false;
    }
    const auto recorded = item.find("recordedMs");
    const auto offset = item.find("offsetMs");
    // The size is checked before the value is narrowed to 32 bits, where a larger one would wrap
    // into another recorded time. A negative number or a fraction is refused by its JSON type.
    if (recorded == item.end() || !recorded->is_number_unsigned() ||
        recorded->get<uint64_t>() > UINT32_MAX || offset == item.end() ||
        !offset->is_number_integer()) {
        return false;
    }
    entry.recordedMs = recorded->get<uint32_t>();
    entry.offsetMs = offset->get<int64_t>();
    if (entry.offsetMs > kMaxOffsetMs || entry.offsetMs < -kMaxOffsetMs) {
        return false;
    }
    for (const auto& [name, field] :
         {std::pair{"reference", &entry.reference}, std::pair{"user", &entry.user},
          std::pair{"enteredAt", &entry.enteredAt}}) {
        const auto found = item.find(name);
        if (found == item.end() || !found->is_string()) {
            return false;
        }
        *field = found->get<std::string>();
    }
    return true;
}

// Pads with a zero, 5 giving "05"; the buffer has room for three characters and the terminator.
std::string TwoDigits(int value) {
    char text[4];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

}  // namespace

nlohmann::json ClockOffsetsSection(std::span<const ClockOffsetEntry> entries) {
    nlohmann::json section = nlohmann::json::array();
    for (const ClockOffsetEntry& entry : entries) {
        section.push_back(ClockOffsetJson(entry));
    }
    return section;
}

bool LoadClockOffsetsSection(const nlohmann::json& section, std::vector<ClockOffsetEntry>& out,
                             std::string& reason) {
    out.clear();
    if (section.is_null()) {
        return true;
    }
    if (!section.is_array()) {
        reason = std::string(kClockOffsetsSection) + ": not a list";
        return false;
    }
    // Gathered apart and moved to `out` at the end, so one bad entry leaves the caller with none
    // instead of the first few.
    std::vector<ClockOffsetEntry> entries;
    for (const nlohmann::json& item : section) {
        ClockOffsetEntry entry;
        if (!TakeEntry(item, entry)) {
            // Entries are numbered from 1: with two already read, the bad one is "entry 3".
            reason = std::string(kClockOffsetsSection) + ": entry " +
                     std::to_string(entries.size() + 1) + " cannot be read";
            return false;
        }
        entries.push_back(std::move(entry));
    }
    out = std::move(entries);
    return true;
}

TypedClockOffset OffsetOfTypedTime(const std::string& typed, const CaptureStamp& capture) {
    const std::string text = Trimmed(typed);
    // The sign alone selects the offset form. A bare "110" goes on to the time pattern below and
    // is unreadable there.
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        // The command line's form without its recorded time; a ':' would start its reference.
        const std::optional<ClockOffsetEntry> entry =
            text.find(':') == std::string::npos ? ParseClockOffsetSpec("0:" + text) : std::nullopt;
        if (!entry) {
            return {};
        }
        return {entry->offsetMs};
    }
    // Built once, at the first call that gets here. Groups 1 to 3 are the date, matched together
    // or not at all, 4 to 6 the time and 7 the fraction. The seconds are required, so "14:05" does
    // not match.
    static const std::regex form(
        R"(^(?:(\d{4})-(\d{2})-(\d{2})[ T]+)?(\d{1,2}):(\d{2}):(\d{2})(?:[.,](\d{1,3}))?$)");
    std::smatch parts;
    if (!std::regex_match(text, parts, form)) {
        return {};
    }
    // The pattern admits only short runs of digits, so atoi cannot overflow, and the results fit
    // the stamp's narrow fields.
    const auto number = [&](int index) { return std::atoi(parts[index].str().c_str()); };
    const std::optional<int64_t> recorder = CaptureSeconds(capture);
    // Asked after the pattern, so text that cannot be read is reported as that even when the
    // picture has no capture time.
    if (!recorder) {
        return {std::nullopt, TypedClockFailure::kNoCaptureTime};
    }
    CaptureStamp truth = parts[1].matched ? CaptureStamp{static_cast<uint16_t>(number(1)),
                                                         static_cast<uint8_t>(number(2)),
                                                         static_cast<uint8_t>(number(3))}
                                          : CaptureStamp{capture.year, capture.month, capture.day};
    truth.hour = static_cast<uint8_t>(number(4));
    truth.minute = static_cast<uint8_t>(number(5));
    truth.second = static_cast<uint8_t>(number(6));
    const std::optional<int64_t> seconds = CaptureSeconds(truth);
    // A date or time that CaptureSeconds does not take counts as unreadable, like text of the
    // wrong form.
    if (!seconds) {
        return {};
    }
    std::string fraction = parts[7].str();
    // Zeros go on the right, as these are decimals of a second: "5" becomes 500 ms, "05" becomes
    // 50 ms, and no fraction becomes 0.
    fraction.resize(3, '0');
    int64_t offsetMs = *seconds * 1000 + std::atoi(fraction.c_str()) - *recorder * 1000;
    if (!parts[1].matched) {
        // A time alone near midnight may be of the day before or after.
        for (const int64_t shift : {-kMsPerDay, kMsPerDay}) {
            // With the recorder at 23:59:50 and 00:00:10 typed, the offset starts as -86380000 ms,
            // and a day more makes it 20000. Exactly twelve hours stays as it is, since the
            // shifted offset must be strictly nearer.
            if (std::llabs(offsetMs + shift) < std::llabs(offsetMs)) {
                offsetMs += shift;
            }
        }
    }
    if (offsetMs > kMaxOffsetMs || offsetMs < -kMaxOffsetMs) {
        return {std::nullopt, TypedClockFailure::kTooFar};
    }
    return {offsetMs};
}

// The words for the two clocks come from the caller; a capture without a usable time gets a dash
// in place of the corrected one.
std::string CorrectedCaptureText(const CaptureStamp& capture, int64_t offsetMs,
                                 const std::string& recorderWord,
                                 const std::string& correctedWord) {
    const std::optional<int64_t> recorder = CaptureSeconds(capture);
    std::string text =
        recorderWord + " " + CaptureDisplayText(capture) + " / " + correctedWord + " ";
    if (!recorder) {
        return text + "—";
    }
    const int64_t ms = *recorder * 1000 + offsetMs;
    // Rounds down below zero too, where plain division would round towards zero: -1 ms gives
    // second -1, not 0.
    const int64_t whole = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    const CaptureStamp corrected = StampOfSeconds(whole);
    if (corrected.year != capture.year || corrected.month != capture.month ||
        corrected.day != capture.day) {
        const std::string full = CaptureDisplayText(corrected);
        return text + full;
    }
    return text + TwoDigits(corrected.hour) + ":" + TwoDigits(corrected.minute) + ":" +
           TwoDigits(corrected.second);
}

}  // namespace qv
