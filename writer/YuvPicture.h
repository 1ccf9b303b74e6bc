// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qv {

// A picture in the decoder's format: Y is width x height, U and V are width/4 x height
// (4:1:1); U carries the red difference.
struct YuvPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> y;
    std::vector<uint8_t> u;
    std::vector<uint8_t> v;

    YuvPicture() = default;
    YuvPicture(uint32_t w, uint32_t h)
        : width(w), height(h), y(size_t{w} * h), u(size_t{w} * h / 4), v(size_t{w} * h / 4) {}

    std::vector<uint8_t>& Plane(int plane) { return plane == 0 ? y : plane == 1 ? u : v; }
    const std::vector<uint8_t>& Plane(int plane) const {
        return plane == 0 ? y : plane == 1 ? u : v;
    }
    bool operator==(const YuvPicture&) const = default;
};

}  // namespace qv
