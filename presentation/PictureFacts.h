// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "container/CaptureTime.h"

namespace qv {

// What the readouts say about one published picture. It travels with the picture's
// planes through the ring to the renderer and the picture control, so the readout always
// belongs to the picture on screen.
struct PictureFacts {
    // Main packet index of the picture's packet; -1 when no packet is known.
    int32_t packetIndex = -1;
    // 0-based among the recording's main video packets; -1 when unknown.
    int32_t pictureNumber = -1;
    // Main video packets of the recording.
    int32_t pictureCount = 0;
    CaptureStamp capture;
    uint8_t videoAttributes = 0;
    // The picture is protected and the security code in force does not open it.
    bool needsCode = false;

    bool operator==(const PictureFacts&) const = default;
};

}  // namespace qv
