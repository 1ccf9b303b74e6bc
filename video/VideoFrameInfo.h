// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace qv {

// One video packet as handed to the VideoDecoder: the Player fills the first five fields
// from the packet header, the decoder writes the rest.
struct VideoFrameInfo {
    uint32_t payloadLength = 0;  // bytes of payload (the video section without its prefix)
    uint8_t tableMode = 0;       // videoAttributes bits 0 to 5: 0, 21 or 42
    uint32_t relative = 0;       // videoAttributes bit 6
    uint32_t inter = 0;          // videoAttributes bit 7: decode as a difference frame
    uint32_t halfSize = 0;       // the payload's height disagrees with frameResolution
    uint32_t width = 0;          // written by the decoder before its size checks
    uint32_t height = 0;
    uint32_t fineFlag = 0;  // difference frames: mode-1 tiles change every sample
};

}  // namespace qv
