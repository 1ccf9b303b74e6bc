// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace qv {

// How long the playback loop waits before presenting the next packet: the recorded delay
// less the lateness of the previous presentation, divided by the rate; 0 at rate 0.0.
uint32_t RunWaitMs(uint32_t nextDelayMs, uint32_t lateMs, double rate);

// Milliseconds between two counter readings, as the loop compares them (unsigned 32 bits).
uint32_t ElapsedMs(int64_t counterNow, int64_t counterBase);

// Between packets the shown position advances in steps of about 300 ms of recording time.
// Returns the recording time to add to the position (0 = no step due yet) and moves
// positionTickMs to elapsed when a step is made.
uint32_t PositionStepMs(uint32_t elapsed, uint32_t& positionTickMs, double rate);

}  // namespace qv
