// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/Readout.h"

#include "container/PacketHeader.h"
#include "review/ClockOffsets.h"
#include "review/SpeedLadder.h"
#include "util/TimeText.h"

namespace qv {

namespace {

// Builds the text lines drawn over a picture and the short notices shown after commands.
// ReadoutLines puts number, time and running rate on a first line, the capture time with the
// picture's kind and the reason it is hidden on a second, and a notice last. Append joins the
// pieces with two spaces and skips empty ones, so callers pass optional pieces without testing
// them.
void Append(std::string& line, const std::string& piece) {
    if (piece.empty()) {
        return;
    }
    if (!line.empty()) {
        line += "  ";
    }
    line += piece;
}

std::string PictureNumberText(const PictureFacts& facts, const ReadoutWords& words) {
    // pictureNumber counts from 0 and is negative when unknown: with 250 pictures, 0 reads "1 /
    // 250" and -1 reads "? / 250".
    const std::string number =
        facts.pictureNumber >= 0 ? std::to_string(facts.pictureNumber + 1) : "?";
    std::string text = words.picture + " " + number + " / " + std::to_string(facts.pictureCount);
    if (facts.packetIndex >= 0) {
        text += "  " + words.packet + " " + std::to_string(facts.packetIndex);
    }
    return text;
}

// Every picture that is not shown says why.
std::string HiddenText(const PictureFacts& facts, const ReadoutWords& words) {
    const auto with = [](const char* what, const std::string& why) {
        return why.empty() ? std::string(what) : std::string(what) + ": " + why;
    };
    // A needed code outranks the hidden reason, so such a picture reads "protected" whatever
    // hidden says.
    if (facts.needsCode) {
        return with("protected", words.wrongCode);
    }
    switch (facts.hidden) {
        case PictureFacts::Hidden::kShown:
            break;
        case PictureFacts::Hidden::kWrongCode:
            return with("protected", words.wrongCode);
        case PictureFacts::Hidden::kNoReference:
            return with("not shown", words.noReference);
        case PictureFacts::Hidden::kDamaged:
            return with("not shown", words.damaged);
    }
    return {};
}

std::string PictureLine(const ReadoutState& state, const ReadoutWords& words) {
    const PictureFacts& facts = state.facts;
    const bool adjusted = state.adjusted;
    // The test is whether an offset is present, not its value: an offset of 0 still takes the
    // corrected form.
    std::string line = state.clockOffsetMs
                           ? CorrectedCaptureText(facts.capture, *state.clockOffsetMs,
                                                  words.recorder, words.corrected)
                           : CaptureDisplayText(facts.capture);
    Append(line, (facts.videoAttributes & kVideoInter) != 0 ? "diff" : "key");
    Append(line, HiddenText(facts, words));
    Append(line, adjusted ? "adjusted" : "");
    return line;
}

}  // namespace

std::vector<std::string> ReadoutLines(const ReadoutState& state, const ReadoutWords& words) {
    std::vector<std::string> lines;
    std::string first;
    if (state.hasPicture) {
        first = PictureNumberText(state.facts, words);
    }
    // Sound has a time but no picture; Append puts no spaces into an empty line, so the time then
    // starts it.
    if (state.hasTime) {
        Append(first, FormatTime(state.timeMs, words.timePattern));
    }
    if (state.running) {
        Append(first, speed::RunText(state.rate, state.reachedRate));
    }
    if (!first.empty()) {
        lines.push_back(first);
    }
    if (state.hasPicture) {
        lines.push_back(PictureLine(state, words));
    }
    if (!state.notice.empty()) {
        lines.push_back(state.notice);
    }
    return lines;
}

std::string ClockText(uint32_t ms) {
    return FormatTime(ms, kClockPattern);
}

// The sign is written apart from the digits, so -10 becomes the minus sign and "10", without the
// hyphen std::to_string would give.
std::string StepNotice(int step, const std::string& word) {
    return word + " " + (step < 0 ? "−" : "+") + std::to_string(step < 0 ? -step : step);
}

std::string SeekNotice(uint32_t ms) {
    return "→ " + ClockText(ms);
}

std::string PictureNotice(uint32_t picture) {
    return "→ #" + std::to_string(picture);
}

}  // namespace qv
