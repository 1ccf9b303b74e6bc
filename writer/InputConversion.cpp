// SPDX-License-Identifier: GPL-3.0-or-later
#include "writer/InputConversion.h"

#include <algorithm>
#include <cstring>

namespace qv {
namespace {

// The 4:1:1 chroma plane of a plane with `columns` samples per row and one row per
// `rowStep` luma rows: each output sample averages the input samples of its 4 luma columns.
void ToQuarterWidth(uint32_t width, uint32_t height, std::span<const uint8_t> in, uint32_t columns,
                    uint32_t rowStep, std::vector<uint8_t>& out) {
    // For a width of 8, 4:2:0 has 4 columns and gives 2, 4:4:4 has 8 and gives 4, and 4:1:1 has 2
    // and gives 1, a plain copy.
    const uint32_t perSample = columns * 4 / width;  // input samples per output sample
    for (uint32_t y = 0; y < height; ++y) {
        // With a row step of 2, luma rows 0 and 1 both read chroma row 0. For an odd height the
        // last luma row reads the extra chroma row that rounding up provides.
        const uint8_t* row = in.data() + size_t{y / rowStep} * columns;
        for (uint32_t c = 0; c < width / 4; ++c) {
            uint32_t sum = 0;
            for (uint32_t i = 0; i < perSample; ++i) {
                sum += row[c * perSample + i];
            }
            // Adding half the divisor rounds to nearest: 10 and 11 sum to 21 and give 11.
            out[size_t{y} * (width / 4) + c] =
                static_cast<uint8_t>((sum + perSample / 2) / perSample);
        }
    }
}

// Cb and Cr with `columns` samples per row and one row per `rowStep` luma rows.
YuvPicture FromPlanes(uint32_t width, uint32_t height, std::span<const uint8_t> y,
                      std::span<const uint8_t> cb, std::span<const uint8_t> cr, uint32_t columns,
                      uint32_t rowStep) {
    YuvPicture picture(width, height);
    // The length comes from the destination, so the caller's luma plane must hold at least that
    // many samples.
    std::memcpy(picture.y.data(), y.data(), picture.y.size());
    ToQuarterWidth(width, height, cr, columns, rowStep, picture.u);
    ToQuarterWidth(width, height, cb, columns, rowStep, picture.v);
    return picture;
}

}  // namespace

YuvPicture PictureFrom420(uint32_t width, uint32_t height, std::span<const uint8_t> y,
                          std::span<const uint8_t> cb, std::span<const uint8_t> cr) {
    return FromPlanes(width, height, y, cb, cr, (width + 1) / 2, 2);
}

YuvPicture PictureFrom444(uint32_t width, uint32_t height, std::span<const uint8_t> y,
                          std::span<const uint8_t> cb, std::span<const uint8_t> cr) {
    return FromPlanes(width, height, y, cb, cr, width, 1);
}

YuvPicture PictureFrom411(uint32_t width, uint32_t height, std::span<const uint8_t> y,
                          std::span<const uint8_t> cb, std::span<const uint8_t> cr) {
    return FromPlanes(width, height, y, cb, cr, width / 4, 1);
}

YuvPicture PictureFromRgb(uint32_t width, uint32_t height, std::span<const uint8_t> rgb) {
    const size_t pixels = size_t{width} * height;
    std::vector<uint8_t> y(pixels), cb(pixels), cr(pixels);
    const auto toByte = [](int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); };
    for (size_t i = 0; i < pixels; ++i) {
        const int r = rgb[3 * i], g = rgb[3 * i + 1], b = rgb[3 * i + 2];
        // The weights sum to 220, so black gives 16 and white (56100 + 128) / 256 = 219, plus 16,
        // is 235. The weights of each chroma line sum to 0, which puts greys at 128.
        y[i] = toByte(16 + (66 * r + 129 * g + 25 * b + 128) / 256);
        cb[i] = toByte(128 + (-38 * r - 74 * g + 112 * b + 128) / 256);
        cr[i] = toByte(128 + (112 * r - 94 * g - 18 * b + 128) / 256);
    }
    return PictureFrom444(width, height, y, cb, cr);
}

}  // namespace qv
