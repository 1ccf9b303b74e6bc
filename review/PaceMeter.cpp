// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/PaceMeter.h"

namespace qv {

namespace {
// Measures the pace over a sliding window of shown pictures. Shown adds a sample and drops old
// ones; Reached divides recorded by wall time between the window's ends.
constexpr int64_t kSpanMs = 2000;
constexpr int64_t kShortestMs = 1000;
// More recorded time than this between two pictures shown is a move, not play.
constexpr uint32_t kMoveMs = 10000;
}  // namespace

void PaceMeter::Shown(int64_t wallMs, uint32_t recordedMs) {
    if (!samples.empty()) {
        const Sample& last = samples.back();
        if (recordedMs < last.recordedMs || recordedMs - last.recordedMs > kMoveMs ||
            wallMs < last.wallMs) {
            samples.clear();
        }
    }
    samples.push_back({wallMs, recordedMs});
    // The front goes only while the next sample is still 2000 ms old: at 0, 900, 2100 and 3000 ms,
    // 0 goes and 900 stays.
    while (samples.size() > 2 && wallMs - samples[1].wallMs >= kSpanMs) {
        samples.pop_front();
    }
}

double PaceMeter::Reached() const {
    if (samples.size() < 2) {
        return 0.0;
    }
    const int64_t wall = samples.back().wallMs - samples.front().wallMs;
    if (wall < kShortestMs) {
        return 0.0;
    }
    return static_cast<double>(samples.back().recordedMs - samples.front().recordedMs) /
           static_cast<double>(wall);
}

}  // namespace qv
