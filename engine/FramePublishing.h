// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "engine/DecodedFrame.h"
#include "engine/PlayerHost.h"

namespace qv {

// Publishes `frame` into the host's ring (planes only when noPicture is 0) after giving the
// renderer up to about 50 ms to take the previous picture; without waitForRenderer at once,
// so that a picture the renderer had no time for is dropped from the screen, not from the
// run. The caller holds frame.lock.
int PushFrame(PlayerHost& host, const DecodedFrame& frame, int32_t noPicture,
              bool waitForRenderer = true) QV_REQUIRES(frame.lock);

// Forgets every published picture: the next push goes to slot 0.
void ResetRing(PlayerHost& host);

}  // namespace qv
