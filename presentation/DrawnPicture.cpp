// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/DrawnPicture.h"

#include <cstring>
#include <new>

namespace qv {
namespace {

// Widening and enlarging a picture at most doubles each direction.
constexpr size_t kLargestDrawnLuma = 4 * static_cast<size_t>(DrawnPicture::kLargestLuma);
constexpr int32_t kPixelBytes = 3;

// Guards the fixed buffers: 640 x 480 just passes. The width must divide by 4 because the chroma
// planes are a quarter as wide.
bool Fits(const PicturePlanes& picture) {
    return picture.width > 0 && picture.height > 0 && picture.width % 4 == 0 &&
           picture.width * picture.height <= DrawnPicture::kLargestLuma;
}

// Widens (when asked) from `in` into `out`, or copies, then enlarges `out` in place.
bool Scale(const uint8_t* in, uint8_t* out, int32_t width, int32_t height, int32_t sampleBytes,
           const DrawnSize& size) {
    // The plane versions take one byte per sample, the others three per pixel. The doubled width
    // is what the enlargement below must see.
    if (size.widen) {
        (sampleBytes == 1 ? WidenPlane : Widen)(in, out, width, height);
        width *= 2;
    } else {
        // The enlargement works in place on `out`, so an unwidened picture has to be copied there
        // first.
        std::memcpy(out, in, static_cast<size_t>(width) * height * sampleBytes);
    }
    return !size.enlarge || (sampleBytes == 1 ? EnlargePlane : Enlarge)(out, width, height);
}

}  // namespace

bool DrawnPicture::Allocate() {
    for (auto& plane : planes) {
        plane.reset(new (std::nothrow) uint8_t[kLargestDrawnLuma]());
    }
    pixels.reset(new (std::nothrow) uint8_t[kLargestDrawnLuma * kPixelBytes]());
    converted.reset(new (std::nothrow) uint8_t[kLargestLuma * kPixelBytes]());
    // The nothrow allocations leave null on failure, so every buffer is tested here.
    return planes[0] && planes[1] && planes[2] && pixels && converted;
}

bool DrawnPicture::DrawPlane(const uint8_t* in, int32_t width, int32_t height, int32_t plane) {
    return Scale(in, planes[plane].get(), width, height, 1, size);
}

bool DrawnPicture::DrawPlanes(const PicturePlanes& picture) {
    if (!Fits(picture)) {
        return false;
    }
    // Decided once from the luma size and kept for all three planes; a chroma plane's own narrower
    // shape could lead to a different choice. DrawPlane reads `size`, so this comes first.
    size = DrawnSizeOf(picture.width, picture.height, picture.halfSize);
    const int32_t chromaWidth = picture.width / 4;
    return DrawPlane(picture.y, picture.width, picture.height, 0) &&
           DrawPlane(picture.u, chromaWidth, picture.height, 1) &&
           DrawPlane(picture.v, chromaWidth, picture.height, 2);
}

bool DrawnPicture::DrawPixels(const PicturePlanes& picture) {
    if (!Fits(picture)) {
        return false;
    }
    size = DrawnSizeOf(picture.width, picture.height, picture.halfSize);
    // Converted at the decoded size into a buffer of its own, as Scale reads and writes different
    // memory.
    ConvertTopDown(picture.y, picture.u, picture.v, converted.get(), picture.width, picture.height);
    return Scale(converted.get(), pixels.get(), picture.width, picture.height, kPixelBytes, size);
}

}  // namespace qv
