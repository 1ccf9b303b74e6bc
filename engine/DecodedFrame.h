#pragma once

#include <cstdint>
#include <memory>

#include "platform/Lock.h"
#include "presentation/PictureFacts.h"

namespace qv {

// The decoder's output planes for the recording's resolution, with the size of the last
// decoded picture. The lock is held from the decoder call to the end of the publication.
struct DecodedFrame {
    std::unique_ptr<uint8_t[]> y;
    std::unique_ptr<uint8_t[]> u;
    std::unique_ptr<uint8_t[]> v;
    platform::Lock lock;
    int32_t width = 0;
    int32_t height = 0;
    int32_t halfSize = 0;
    int32_t timeMs = 0;
    int32_t ySize = 0;
    // Of the packet being presented; the Player fills them in before it publishes.
    PictureFacts facts;
};

}  // namespace qv
