// SPDX-License-Identifier: GPL-3.0-or-later
#include "writer/SyntheticSource.h"

namespace qv {
namespace {

// Draws test pictures from nothing but their size and a frame number or seed, so equal arguments
// give equal samples in any order of calls. The moving scene takes its positions and strengths
// from one bouncing counter and gives each sample to the first region that claims it. Noise comes
// from a xorshift state local to each call.
uint32_t NextRandom(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// Position of an object bouncing between 0 and span - size at speed pixels per picture.
uint32_t Bounce(uint32_t frame, uint32_t speed, uint32_t span, uint32_t size) {
    // An object as large as its span would make the modulus zero; a range of 1 keeps the result at
    // 0 or 1.
    const uint32_t range = span > size ? span - size : 1;
    // With speed 8 and range 100, frame 20 has travelled 160 of 200 and is back at 40.
    const uint32_t travel = (frame * speed) % (2 * range);
    return travel < range ? travel : 2 * range - travel;
}

}  // namespace

YuvPicture SyntheticPicture(uint32_t w, uint32_t h, uint32_t frame) {
    YuvPicture picture(w, h);
    const uint32_t side = h / 4, radius = h / 8;
    const uint32_t squareX = Bounce(frame, 4, w, side), squareY = h / 8;
    const uint32_t discX = w / 2 + radius, discY = Bounce(frame, 3, h, 2 * radius) + radius;
    const uint32_t noiseX = w - w / 8, noiseY = h - h / 8;
    // The odd multiplier gives every frame number a different starting state.
    uint32_t random = 0x9E3779B9u ^ frame * 2654435761u;
    const uint32_t pulse = Bounce(frame, 2, 60, 0);
    const int contrast = static_cast<int>(Bounce(frame, 8, 100, 0));
    const uint32_t cw = w / 4;
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            const int dx = static_cast<int>(x) - static_cast<int>(discX);
            const int dy = static_cast<int>(y) - static_cast<int>(discY);
            uint8_t luma = static_cast<uint8_t>(16 + (x * 160) / w + (y * 48) / h);
            uint8_t red = static_cast<uint8_t>(96 + (y * 64) / h);
            uint8_t blue = static_cast<uint8_t>(160 - (x * 64) / w);
            if (x >= squareX && x < squareX + side && y >= squareY && y < squareY + side) {
                luma = 230;
                red = 200;
            } else if (dx * dx + dy * dy <= static_cast<int>(radius * radius)) {
                luma = 60;
                blue = 220;
            } else if (x >= noiseX && y >= noiseY) {
                luma = static_cast<uint8_t>(NextRandom(random));
            } else if (y >= h / 2 && x < w / 4) {
                // At most 16 + 39 + 47 + 60 = 162, so the byte does not wrap.
                luma = static_cast<uint8_t>(luma + pulse);  // fades evenly
            } else if (y >= h / 2 && x < w / 2) {
                // A 2 x 2 checker whose contrast changes: even in small groups only.
                const int sign = ((x / 2 + y / 2) % 2) != 0 ? 1 : -1;
                luma = static_cast<uint8_t>(128 + sign * contrast);
            }
            picture.y[size_t{y} * w + x] = luma;
            // One chroma sample stands for four luma samples in a row, so w must be a multiple of
            // 4.
            if (x % 4 == 0) {
                picture.u[size_t{y} * cw + x / 4] = red;
                picture.v[size_t{y} * cw + x / 4] = blue;
            }
        }
    }
    return picture;
}

YuvPicture NoisePicture(uint32_t w, uint32_t h, uint32_t seed) {
    YuvPicture picture(w, h);
    // A zero state would stay zero; the 1 keeps seed 0 from it.
    uint32_t random = seed * 2654435761u + 1;
    for (int plane = 0; plane < 3; ++plane) {
        for (uint8_t& sample : picture.Plane(plane)) {
            sample = static_cast<uint8_t>(NextRandom(random) >> 7);
        }
    }
    return picture;
}

}  // namespace qv
