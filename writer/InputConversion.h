// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>

#include "writer/YuvPicture.h"

namespace qv {

// Input pictures in the common layouts, turned into the recorder's 4:1:1 format. Cb is the
// blue and Cr the red difference; the recorder's U plane is Cr and its V plane Cb. Chroma
// samples are averaged over the 4 luma columns they serve. width is a multiple of 4.

// Cb and Cr of width/2 x height/2 (rounded up).
YuvPicture PictureFrom420(uint32_t width, uint32_t height, std::span<const uint8_t> y,
                          std::span<const uint8_t> cb, std::span<const uint8_t> cr);
// Cb and Cr of width x height.
YuvPicture PictureFrom444(uint32_t width, uint32_t height, std::span<const uint8_t> y,
                          std::span<const uint8_t> cb, std::span<const uint8_t> cr);
// Cb and Cr of width/4 x height.
YuvPicture PictureFrom411(uint32_t width, uint32_t height, std::span<const uint8_t> y,
                          std::span<const uint8_t> cb, std::span<const uint8_t> cr);
// Packed 8-bit R, G, B, rows top first; BT.601 studio range.
YuvPicture PictureFromRgb(uint32_t width, uint32_t height, std::span<const uint8_t> rgb);

}  // namespace qv
