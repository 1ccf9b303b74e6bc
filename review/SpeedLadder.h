// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace qv {

// The paces a run can take, in times the recorded pace: 1/8, 1/4, 1/2, 1, 2, 4, 8, 16.
// Rate 0 is fast-forward (no waiting at all), above every rung.
namespace speed {

constexpr double kNormal = 1.0;

// The next rung below or above rate; the ends stay where they are, and fast-forward
// slows down to the top rung. A rate between rungs moves to the neighbouring rung.
double Slower(double rate);
double Faster(double rate);

// The finer steps (Shift with the speed keys): ×½, ×¾, 1, ×1.25, ×1.5, 2, ×2.5, 3, 4, 5,
// 6, 8, 10, 12, 16 and the rungs below ×½, walked as Slower and Faster walk the rungs.
double SlightlySlower(double rate);
double SlightlyFaster(double rate);

// "" at the recorded pace, else "×⅛" … "×16", or "max" for fast-forward.
std::string Text(double rate);

// The speed of a run as the readout says it: Text(rate), followed by the pace the pictures
// really reach, "×16 (×9.3)", when that was measured (reached > 0) and falls short of the
// rate by more than 5 %, or always for fast-forward ("max (×41.2)").
std::string RunText(double rate, double reached);

}  // namespace speed
}  // namespace qv
