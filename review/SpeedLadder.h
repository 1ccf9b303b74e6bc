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

// "" at the recorded pace, else "×⅛" … "×16", or "max" for fast-forward.
std::string Text(double rate);

}  // namespace speed
}  // namespace qv
