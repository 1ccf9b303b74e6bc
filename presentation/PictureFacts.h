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
    // The picture is protected and the security code in force does not open it (a
    // difference picture also when the key picture it builds on is).
    bool needsCode = false;
    // Why the picture is not shown: the code, a key picture or tables it builds on that
    // were not decoded (after a jump or damage), or its own damage.
    enum class Hidden : uint8_t { kShown, kWrongCode, kNoReference, kDamaged };
    Hidden hidden = Hidden::kShown;

    bool operator==(const PictureFacts&) const = default;
};

}  // namespace qv
