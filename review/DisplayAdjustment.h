// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "review/KeyMap.h"

namespace qv {

// Contrast, brightness and gamma of the picture on screen, each a setting from -100 to 100
// with 0 neutral. They change what is drawn only, never a still or an export.
struct DisplayAdjustment {
    static constexpr int kLimit = 100;
    static constexpr int kStep = 5;  // one key press

    int contrast = 0;
    int brightness = 0;
    int gamma = 0;

    bool Neutral() const { return contrast == 0 && brightness == 0 && gamma == 0; }
    bool operator==(const DisplayAdjustment&) const = default;
};

// The settings a key's command leads to: one step more or less, within the limits, or all
// neutral; any other command leaves them.
DisplayAdjustment Adjusted(DisplayAdjustment from, KeyCommand command);
// What the command did, for the notice over the picture: "contrast +10", "gamma −5".
// The names of the adjustments in the window's language.
struct AdjustmentWords {
    std::string contrast = "contrast";
    std::string brightness = "brightness";
    std::string gamma = "gamma";
    std::string all = "contrast, brightness, gamma";
};
std::string AdjustmentNotice(const DisplayAdjustment& now, KeyCommand command,
                             const AdjustmentWords& words = {});

// A channel value v in 0..1 is drawn as
//   ((v - 1/2) * (1 + contrast/100) + 1/2 + brightness/100) ^ (1 / 8^(gamma/100)),
// clamped to 0..1 before the power: contrast -100 is flat grey, brightness 100 white, gamma
// 100 lifts the dark tones as far as v^(1/8). The three channels are treated alike.
using AdjustmentTable = std::array<uint8_t, 256>;
AdjustmentTable MakeAdjustmentTable(const DisplayAdjustment& adjustment);

// out[i] = table[in[i]] for every byte of a picture (each channel looked up on its own).
void ApplyAdjustmentTable(const AdjustmentTable& table, const uint8_t* in, uint8_t* out,
                          size_t bytes);
// The same for pixels of 0xffRRGGBB words: the three channels looked up, alpha left 255.
void ApplyAdjustmentTableToWords(const AdjustmentTable& table, const uint32_t* in, uint32_t* out,
                                 size_t pixels);

}  // namespace qv
