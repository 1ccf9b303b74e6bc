// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>

#include "engine/PictureDecoding.h"

namespace qv {

// The output planes a picture was decoded into, whole (Y, then U and V of half its
// samples each), and the size the decoder gave the picture.
struct DecodedPlanes {
    std::span<const uint8_t> y;
    std::span<const uint8_t> u;
    std::span<const uint8_t> v;
    PictureSize size;
};

// A digest of everything the pictures after the one just presented depend on: the
// reference and output planes, the kept code trees, the table, reference and tile flags,
// and the file offset of the presented packet. Two decoders whose digests agree there
// present every later packet alike.
uint64_t DigestOfDecodingState(const PictureDecoding& decoding, uint64_t presentedOffset,
                               const DecodedPlanes& planes);

}  // namespace qv
