// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/DisplayAdjustment.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// Turns key commands into contrast, brightness and gamma settings, words them for a notice and
// applies them to pixel data. Adjusted moves one setting within its limits; MakeAdjustmentTable
// then works out the result for each of the 256 channel values once, so the two apply functions
// need just a lookup per channel. Nothing is kept between calls: the caller holds the settings and
// the table, and makes a new table when the settings change.
int Stepped(int value, int steps) {
    return std::clamp(value + steps * DisplayAdjustment::kStep, -DisplayAdjustment::kLimit,
                      DisplayAdjustment::kLimit);
}

std::string SignedText(int value) {
    if (value == 0) {
        return "0";
    }
    // The minus is the typographic sign, several bytes long in UTF-8, so the text's size is not
    // its number of characters.
    return (value < 0 ? "−" : "+") + std::to_string(std::abs(value));
}

}  // namespace

DisplayAdjustment Adjusted(DisplayAdjustment from, KeyCommand command) {
    switch (command) {
        case KeyCommand::kContrastDown:
            from.contrast = Stepped(from.contrast, -1);
            break;
        case KeyCommand::kContrastUp:
            from.contrast = Stepped(from.contrast, 1);
            break;
        case KeyCommand::kBrightnessDown:
            from.brightness = Stepped(from.brightness, -1);
            break;
        case KeyCommand::kBrightnessUp:
            from.brightness = Stepped(from.brightness, 1);
            break;
        case KeyCommand::kGammaDown:
            from.gamma = Stepped(from.gamma, -1);
            break;
        case KeyCommand::kGammaUp:
            from.gamma = Stepped(from.gamma, 1);
            break;
        case KeyCommand::kNeutralDisplay:
            return {};
        default:
            break;
    }
    return from;
}

std::string AdjustmentNotice(const DisplayAdjustment& now, KeyCommand command,
                             const AdjustmentWords& words) {
    switch (command) {
        case KeyCommand::kContrastDown:
        case KeyCommand::kContrastUp:
            return words.contrast + " " + SignedText(now.contrast);
        case KeyCommand::kBrightnessDown:
        case KeyCommand::kBrightnessUp:
            return words.brightness + " " + SignedText(now.brightness);
        case KeyCommand::kGammaDown:
        case KeyCommand::kGammaUp:
            return words.gamma + " " + SignedText(now.gamma);
        default:
            break;
    }
    return words.all + " 0";
}

AdjustmentTable MakeAdjustmentTable(const DisplayAdjustment& adjustment) {
    const double gain = 1.0 + adjustment.contrast / 100.0;
    const double lift = adjustment.brightness / 100.0;
    // Gamma 0 gives the exponent 1, gamma 100 gives 1/8 and gamma -100 gives 8.
    const double exponent = 1.0 / std::pow(8.0, adjustment.gamma / 100.0);
    AdjustmentTable table{};
    for (int value = 0; value < 256; ++value) {
        // Value 200 at contrast 50 becomes (0.784 - 0.5) * 1.5 + 0.5 = 0.926, stored as 236. The
        // clamp must come before the power, as a negative base with a fractional exponent gives no
        // number.
        const double v = std::clamp((value / 255.0 - 0.5) * gain + 0.5 + lift, 0.0, 1.0);
        table[value] = static_cast<uint8_t>(std::lround(std::pow(v, exponent) * 255.0));
    }
    return table;
}

void ApplyAdjustmentTable(const AdjustmentTable& table, const uint8_t* in, uint8_t* out,
                          size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) {
        // Each byte is read before it is written, so in and out may be the same buffer.
        out[i] = table[in[i]];
    }
}

void ApplyAdjustmentTableToWords(const AdjustmentTable& table, const uint32_t* in, uint32_t* out,
                                 size_t pixels) {
    for (size_t i = 0; i < pixels; ++i) {
        const uint32_t pixel = in[i];
        // The shifts work on the word's value, so the machine's byte order does not matter. The
        // alpha of the input is ignored.
        out[i] = 0xff000000u | (uint32_t{table[(pixel >> 16) & 0xff]} << 16) |
                 (uint32_t{table[(pixel >> 8) & 0xff]} << 8) | table[pixel & 0xff];
    }
}

}  // namespace qv
