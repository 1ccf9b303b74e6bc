// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Event.h"
#include "platform/Lock.h"
#include "presentation/PictureFacts.h"

namespace qv {

// One published picture. The planes have room for 640 x 480 whatever the recording.
struct FrameSlot {
    static constexpr int32_t kLumaCapacity = 307200;
    static constexpr int32_t kChromaCapacity = 153600;

    std::unique_ptr<uint8_t[]> y{new uint8_t[kLumaCapacity]()};
    std::unique_ptr<uint8_t[]> u{new uint8_t[kChromaCapacity]()};
    std::unique_ptr<uint8_t[]> v{new uint8_t[kChromaCapacity]()};
    int32_t halfSize = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t ySize = 0;
    int32_t timeMs = 0;
    int32_t noPicture = 0;
    PictureFacts facts;
};

// Pictures from the decoding thread to the renderer: the renderer always takes the newest
// slot; a producer that outruns it overwrites the oldest.
struct FrameRing {
    static constexpr int32_t kSlotCount = 3;

    platform::Lock ringLock;
    FrameSlot ringSlots[kSlotCount] QV_GUARDED_BY(ringLock);
    int32_t writeSlot QV_GUARDED_BY(ringLock) = 0;
    int32_t newestSlot QV_GUARDED_BY(ringLock) = -1;
    // Counts the resets of the ring, so that the renderer drops a picture it took before
    // one (a failed open clears the screen while the last picture is still being drawn).
    uint32_t resets QV_GUARDED_BY(ringLock) = 0;

    platform::Event frameReadyEvent{platform::Event::Mode::Manual, false};
};

}  // namespace qv
