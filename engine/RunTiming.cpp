// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/RunTiming.h"

#include "platform/Clock.h"

namespace qv {

namespace {
constexpr double kPositionStepMs = 300.0;
}

uint32_t RunWaitMs(uint32_t nextDelayMs, uint32_t lateMs, double rate) {
    if (rate == 1.0) {
        return nextDelayMs > lateMs ? nextDelayMs - lateMs : 0;
    }
    if (rate == 0.0) {
        return 0;
    }
    const int32_t ahead = static_cast<int32_t>(nextDelayMs - lateMs);
    return ahead < 0 ? 0 : static_cast<uint32_t>(ahead / rate);
}

uint32_t ElapsedMs(int64_t counterNow, int64_t counterBase) {
    return static_cast<uint32_t>((counterNow - counterBase) * 1000 / platform::kCounterFrequency);
}

uint32_t PositionStepMs(uint32_t elapsed, uint32_t& positionTickMs, double rate) {
    if (rate == 0.0) {
        return 0;
    }
    const uint32_t sinceTick = elapsed - positionTickMs;
    if (sinceTick < kPositionStepMs / rate) {
        return 0;
    }
    positionTickMs = elapsed;
    return static_cast<uint32_t>(sinceTick * rate);
}

}  // namespace qv
