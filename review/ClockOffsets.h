// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "container/CaptureTime.h"
#include "engine/ClockOffset.h"

namespace qv {

// The sidecar section that holds a recording's clock offsets, beside its marks.
inline constexpr const char* kClockOffsetsSection = "clockOffsets";

// The section of the entries (a list, in the order given).
nlohmann::json ClockOffsetsSection(std::span<const ClockOffsetEntry> entries);

// The entries of a section; an absent (null) section is none. False with the reason, out
// emptied, when the section is not a list of entries as ClockOffsetsSection writes them.
bool LoadClockOffsetsSection(const nlohmann::json& section, std::vector<ClockOffsetEntry>& out,
                             std::string& reason);

// Why what the user typed as the true time at a picture is not taken.
enum class TypedClockFailure { kUnreadable, kNoCaptureTime, kTooFar };

// What the user typed as the true time at a picture whose recorder clock says capture:
// an offset in seconds with its sign ("+110", "-3600.5"), a date and time
// ("2007-05-01 14:05:00", "T" between them also taken, seconds may carry ".mmm"), or a
// time alone ("14:05:00"), taken on the day that puts it nearest the recorder's clock.
// The offset in ms (true time minus recorder's clock), or why not.
struct TypedClockOffset {
    std::optional<int64_t> offsetMs;
    TypedClockFailure failure = TypedClockFailure::kUnreadable;
};
TypedClockOffset OffsetOfTypedTime(const std::string& typed, const CaptureStamp& capture);

// "記録機 2007-05-01 14:03:10 / 補正 14:05:00": the recorder's clock as written and the
// corrected time, whose date is said only when it is another day. The corrected time is
// rounded down to the second, like the recorder's.
std::string CorrectedCaptureText(const CaptureStamp& capture, int64_t offsetMs,
                                 const std::string& recorderWord, const std::string& correctedWord);

}  // namespace qv
