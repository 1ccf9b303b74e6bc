// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace qv {

// When the next packet of a run is due, in counter ticks: its recorded delay divided by the
// rate after the instant the packet before it was due, but never before that packet was
// presented. So a late presentation is caught up in the next wait, in wall time at every
// rate, while a run whose decoding cannot keep up goes on at once rather than in a burst.
// Rate 0.0 is due at once.
int64_t NextDueTicks(int64_t previousDue, int64_t presentedAt, uint32_t nextDelayMs, double rate);

// Milliseconds between two counter readings, as the loop compares them (unsigned 32 bits).
uint32_t ElapsedMs(int64_t counterNow, int64_t counterBase);

// The whole milliseconds to wait from now until due, rounded up (0 when due has passed).
uint32_t MsUntil(int64_t due, int64_t now);

// Between packets the shown position advances in steps of about 300 ms of recording time.
// Returns the recording time to add to the position (0 = no step due yet) and moves
// positionTickMs to elapsed when a step is made.
uint32_t PositionStepMs(uint32_t elapsed, uint32_t& positionTickMs, double rate);

// Milliseconds after elapsed until the next position step is due (0: due now); rate 0.0
// makes none.
uint32_t MsUntilPositionStep(uint32_t elapsed, uint32_t positionTickMs, double rate);

}  // namespace qv
