// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "writer/YuvPicture.h"

namespace qv {

// Picture frameIndex of a synthetic scene: still gradients, a square and a disc that move
// a few pixels per picture, a patch of noise that changes every picture, an area that fades
// evenly and a fine checker whose contrast changes.
YuvPicture SyntheticPicture(uint32_t width, uint32_t height, uint32_t frameIndex);

// Every sample independent noise: the worst case for run coding.
YuvPicture NoisePicture(uint32_t width, uint32_t height, uint32_t seed);

}  // namespace qv
