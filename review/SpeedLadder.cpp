// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/SpeedLadder.h"

#include <array>
#include <cstdio>

namespace qv::speed {

namespace {

constexpr std::array<double, 8> kRungs = {0.125, 0.25, 0.5, 1.0, 2.0, 4.0, 8.0, 16.0};

bool FastForward(double rate) {
    return rate <= 0.0;
}

}  // namespace

double Slower(double rate) {
    if (FastForward(rate)) {
        return kRungs.back();
    }
    for (auto rung = kRungs.rbegin(); rung != kRungs.rend(); ++rung) {
        if (*rung < rate) {
            return *rung;
        }
    }
    return kRungs.front();
}

double Faster(double rate) {
    if (FastForward(rate)) {
        return rate;
    }
    for (double rung : kRungs) {
        if (rung > rate) {
            return rung;
        }
    }
    return kRungs.back();
}

std::string Text(double rate) {
    if (FastForward(rate)) {
        return "max";
    }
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
    std::snprintf(text, sizeof text, "×%g", rate);
    return text;
}

}  // namespace qv::speed
