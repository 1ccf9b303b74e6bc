// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/SpeedLadder.h"

#include <array>
#include <cstdio>

namespace qv::speed {

namespace {

// Both tables must stay ascending: the searches below take the first match and use the ends as
// limits.
constexpr std::array<double, 8> kRungs = {0.125, 0.25, 0.5, 1.0, 2.0, 4.0, 8.0, 16.0};
constexpr std::array<double, 17> kFineSteps = {0.125, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5,  2.0, 2.5,
                                               3.0,   4.0,  5.0, 6.0,  8.0, 10.0, 12.0, 16.0};
// Below this share of the rate the readout adds the pace reached.
constexpr double kShortfall = 0.95;

// A negative rate counts as fast-forward too.
bool FastForward(double rate) {
    return rate <= 0.0;
}

// Searches from the top for the first step strictly below rate, so a rate on a rung moves on: on
// kRungs 3.0 gives 2.0, 2.0 gives 1.0, and 0.125 stays.
template <size_t N>
double StepDown(const std::array<double, N>& steps, double rate) {
    if (FastForward(rate)) {
        return steps.back();
    }
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        if (*step < rate) {
            return *step;
        }
    }
    return steps.front();
}

// The mirror of StepDown: on kRungs 3.0 gives 4.0. Fast-forward is returned unchanged, as no step
// lies above it.
template <size_t N>
double StepUp(const std::array<double, N>& steps, double rate) {
    if (FastForward(rate)) {
        return rate;
    }
    for (double step : steps) {
        if (step > rate) {
            return step;
        }
    }
    return steps.back();
}

}  // namespace

double Slower(double rate) {
    return StepDown(kRungs, rate);
}

double Faster(double rate) {
    return StepUp(kRungs, rate);
}

double SlightlySlower(double rate) {
    return StepDown(kFineSteps, rate);
}

double SlightlyFaster(double rate) {
    return StepUp(kFineSteps, rate);
}

std::string Text(double rate) {
    if (FastForward(rate)) {
        return "max";
    }
    // Exact comparison works here and below because these rates are powers of two, which a double
    // holds without rounding.
    if (rate == kNormal) {
        return "";
    }
    if (rate == 0.125) {
        return "×⅛";
    }
    if (rate == 0.25) {
        return "×¼";
    }
    if (rate == 0.5) {
        return "×½";
    }
    char text[32];
    // %g drops trailing zeros: 16.0 gives "×16" and 2.5 gives "×2.5".
    std::snprintf(text, sizeof text, "×%g", rate);
    return text;
}

std::string RunText(double rate, double reached) {
    std::string text = Text(rate);
    // At rate 16 the threshold is 15.2: a reached pace of 15.5 leaves "×16" alone, while 9.3 is
    // added to it.
    if (reached <= 0.0 || (!FastForward(rate) && reached >= rate * kShortfall)) {
        return text;
    }
    char pace[32];
    std::snprintf(pace, sizeof pace, "(×%.1f)", reached);
    // At the recorded pace the text is empty, so the measured pace stands without a leading space.
    return text.empty() ? pace : text + " " + pace;
}

}  // namespace qv::speed
