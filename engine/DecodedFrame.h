// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Lock.h"
#include "presentation/PictureFacts.h"

namespace qv {

// The decoder's output planes for the recording's resolution, with the size of the last
// decoded picture. The lock is held from the decoder call to the end of the publication,
// and while the Player allocates or frees the planes.
struct DecodedFrame {
    platform::Lock lock;
    std::unique_ptr<uint8_t[]> y QV_GUARDED_BY(lock);
    std::unique_ptr<uint8_t[]> u QV_GUARDED_BY(lock);
    std::unique_ptr<uint8_t[]> v QV_GUARDED_BY(lock);
    int32_t width QV_GUARDED_BY(lock) = 0;
    int32_t height QV_GUARDED_BY(lock) = 0;
    int32_t halfSize QV_GUARDED_BY(lock) = 0;
    int32_t timeMs QV_GUARDED_BY(lock) = 0;
    int32_t ySize QV_GUARDED_BY(lock) = 0;
    // Of the packet being presented; the Player fills them in before it publishes.
    PictureFacts facts QV_GUARDED_BY(lock);
};

}  // namespace qv
