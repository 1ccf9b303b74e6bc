// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "engine/DecodedFrame.h"
#include "engine/PlayerHost.h"

namespace qv {

// Publishes `frame` into the host's ring (planes only when noPicture is 0) after giving the
// renderer up to about 50 ms to take the previous picture. The caller holds frame.lock.
int PushFrame(PlayerHost& host, const DecodedFrame& frame, int32_t noPicture)
    QV_REQUIRES(frame.lock);

// Forgets every published picture: the next push goes to slot 0.
void ResetRing(PlayerHost& host);

}  // namespace qv
