// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/RunTiming.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Clock.h"

namespace qv {

namespace {
// Turns recorded delays and playback rates into waits on the platform's tick counter. One pair of
// functions sets when a packet is due and how long to sleep until then; another makes the position
// steps between packets and tells how long until the next. The caller owns all the state,
// including the tick that a position step moves.
constexpr double kPositionStepMs = 300.0;
}

int64_t NextDueTicks(int64_t previousDue, int64_t presentedAt, uint32_t nextDelayMs, double rate) {
    if (rate <= 0.0) {
        return presentedAt;
    }
    // At rate 2.0 a delay of 40 ms becomes 20 ms worth of ticks.
    const double delayTicks =
        static_cast<double>(nextDelayMs) * (platform::kCounterFrequency / 1000) / rate;
    return std::max(presentedAt, previousDue + static_cast<int64_t>(delayTicks));
}

uint32_t ElapsedMs(int64_t counterNow, int64_t counterBase) {
    return static_cast<uint32_t>((counterNow - counterBase) * 1000 / platform::kCounterFrequency);
}

uint32_t MsUntil(int64_t due, int64_t now) {
    if (due <= now) {
        return 0;
    }
    constexpr int64_t kTicksPerMs = platform::kCounterFrequency / 1000;
    const int64_t ms = (due - now + kTicksPerMs - 1) / kTicksPerMs;
    return static_cast<uint32_t>(std::min<int64_t>(ms, std::numeric_limits<uint32_t>::max()));
}

uint32_t PositionStepMs(uint32_t elapsed, uint32_t& positionTickMs, double rate) {
    if (rate == 0.0) {
        return 0;
    }
    // Unsigned subtraction stays right when the millisecond count wraps past 32 bits.
    const uint32_t sinceTick = elapsed - positionTickMs;
    if (sinceTick < kPositionStepMs / rate) {
        return 0;
    }
    positionTickMs = elapsed;
    // The whole time since the last tick is counted, not just one step: 160 ms at rate 2.0 adds
    // 320.
    return static_cast<uint32_t>(sinceTick * rate);
}

uint32_t MsUntilPositionStep(uint32_t elapsed, uint32_t positionTickMs, double rate) {
    if (rate <= 0.0) {
        return std::numeric_limits<uint32_t>::max();
    }
    const double left = kPositionStepMs / rate - static_cast<double>(elapsed - positionTickMs);
    // Rounding up avoids waking just before the step is due.
    return left <= 0.0 ? 0 : static_cast<uint32_t>(std::ceil(left));
}

}  // namespace qv
