// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "presentation/PictureFacts.h"
#include "util/TimeText.h"

namespace qv {

// The words of the readouts that are not symbols, in the window's language.
struct ReadoutWords {
    std::string picture;                    // before "i / N"
    std::string packet;                     // before the packet index
    std::string timePattern{kTimePattern};  // of the recorded time (see FormatTime)
    // Why a picture is not shown, after "protected" or "not shown".
    std::string wrongCode;
    std::string noReference;
    std::string damaged;
    // Before the recorder's clock and the corrected time, when the clock has offsets.
    std::string recorder = "recorder";
    std::string corrected = "corrected";
};

// What the readouts over the picture describe.
struct ReadoutState {
    bool hasPicture = false;
    PictureFacts facts;
    // The recorded time of the picture on screen (or of the position, for sound).
    bool hasTime = false;
    uint32_t timeMs = 0;
    // The rate of the run under way; shown when it is not the recorded pace.
    bool running = false;
    double rate = 1.0;
    // For two seconds after a command what it did, or after a failed open why.
    std::string notice;
    // Contrast, brightness or gamma is not neutral.
    bool adjusted = false;
    // The pace the run really reaches, said beside the rate when short of it (0: not
    // measured).
    double reachedRate = 0.0;
    // The recorder's clock against a reference at this picture (ClockOffsetAt); without
    // entries the capture time is shown alone.
    std::optional<int64_t> clockOffsetMs{};
};

// The lines drawn on the band over the picture, top first; empty when there is nothing to
// say. Picture numbers count from 1.
std::vector<std::string> ReadoutLines(const ReadoutState& state, const ReadoutWords& words);

// "00:05:00.000": a recorded time in the go-to notices.
std::string ClockText(uint32_t ms);

// The notices of the commands: "step +1", "step −10", "→ 00:05:00.000", "→ #812".
std::string StepNotice(int step, const std::string& word = "step");
std::string SeekNotice(uint32_t ms);
std::string PictureNotice(uint32_t picture);

}  // namespace qv
