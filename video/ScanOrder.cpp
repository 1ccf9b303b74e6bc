// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/ScanOrder.h"

#include <bit>
#include <limits>
#include <new>

namespace qv {
namespace {

// Builds the visiting order of a plane by splitting it into quadrants until leaves of 2 x 2, 2 x 4
// or 4 x 2 samples remain. Build checks the size, allocates the entries and starts a Walker on the
// whole plane or on its left and right parts. kQuadrantTable gives the order of the quadrants and
// the orientation passed down, and Serpentine writes the leaves. One refused leaf ends the walk
// with false, and Build then keeps nothing.
enum Quadrant { kLeftTop, kRightTop, kLeftBottom, kRightBottom };

struct QuadrantStep {
    Quadrant quadrant;
    int orientation;
};

// Per orientation: the quadrants in walking order, each with its own orientation.
constexpr QuadrantStep kQuadrantTable[4][4] = {
    {{kLeftTop, 1}, {kLeftBottom, 0}, {kRightBottom, 0}, {kRightTop, 3}},
    {{kLeftTop, 0}, {kRightTop, 1}, {kRightBottom, 1}, {kLeftBottom, 2}},
    {{kRightBottom, 3}, {kRightTop, 2}, {kLeftTop, 2}, {kLeftBottom, 1}},
    {{kRightBottom, 2}, {kLeftBottom, 3}, {kLeftTop, 3}, {kRightTop, 0}},
};

struct Block {
    uint32_t x0, y0, w, h;
};

// out moves on by one for each sample written, so the order of the calls is the order of the
// entries, and the buffer must have room for the whole plane.
class Walker {
  public:
    Walker(uint32_t* out, uint32_t rasterWidth) : out(out), rasterWidth(rasterWidth) {}

    bool Walk(Block b, int orientation) {
        if (b.w <= 4 && b.h <= 4 && !(b.w == 4 && b.h == 4)) {
            return Serpentine(b, orientation);
        }
        // A 4 x 4 leaf walks as four 2 x 2 leaves, exactly like a split.
        const uint32_t w1 = 2 * (b.w / 4), w0 = b.w - w1;
        // The second part is even, so an odd size stays odd in the first part until a leaf refuses
        // it; 14 splits into 8 and 6.
        const uint32_t h1 = 2 * (b.h / 4), h0 = b.h - h1;
        const Block quadrants[4] = {{b.x0, b.y0, w0, h0},
                                    {b.x0 + w0, b.y0, w1, h0},
                                    {b.x0, b.y0 + h0, w0, h1},
                                    {b.x0 + w0, b.y0 + h0, w1, h1}};
        for (const QuadrantStep& step : kQuadrantTable[orientation]) {
            if (!Walk(quadrants[step.quadrant], step.orientation)) {
                return false;
            }
        }
        return true;
    }

  private:
    // 2 x 2, 2 x 4 and 4 x 2 leaves; any other leaf size cannot be walked.
    bool Serpentine(Block b, int orientation) {
        if ((b.w != 2 && b.w != 4) || (b.h != 2 && b.h != 4)) {
            return false;
        }
        const bool byColumns = orientation == 0 || orientation == 2;
        const bool reversed = orientation >= 2;  // starts at the bottom-right corner
        const uint32_t lines = byColumns ? b.w : b.h;
        const uint32_t length = byColumns ? b.h : b.w;
        for (uint32_t line = 0; line < lines; ++line) {
            // Neighbouring lines run in opposite directions: a 2 x 2 leaf at the origin with
            // orientation 0 gives 0, W, W + 1, 1 for raster width W.
            const bool forward = (line % 2 == 0) != reversed;
            for (uint32_t i = 0; i < length; ++i) {
                const uint32_t along = forward ? i : length - 1 - i;
                const uint32_t across = reversed ? lines - 1 - line : line;
                const uint32_t column = byColumns ? across : along;
                const uint32_t row = byColumns ? along : across;
                *out++ = (b.y0 + row) * rasterWidth + b.x0 + column;
            }
        }
        return true;
    }

    uint32_t* out;
    uint32_t rasterWidth;
};

}  // namespace

bool ScanOrder::Build(uint32_t w, uint32_t h) {
    Clear();
    // Entries are 32-bit raster indexes, so the product is taken in 64 bits and has to fit.
    if (w == 0 || h == 0 || uint64_t{w} * h > std::numeric_limits<uint32_t>::max()) {
        return false;
    }
    std::unique_ptr<uint32_t[]> built(new (std::nothrow) uint32_t[size_t{w} * h]);
    if (!built) {
        return false;
    }
    Walker walker(built.get(), w);
    const int widthBits = std::bit_width(w), heightBits = std::bit_width(h);
    bool walked = false;
    if (widthBits == heightBits) {
        walked = walker.Walk({0, 0, w, h}, 0);
    } else if (widthBits == heightBits + 1) {
        // A 1280 x 720 plane has bit widths 11 and 10 and is walked as two 640 x 720 parts; a
        // plane higher by a bit is refused.
        const uint32_t left = 2 * (w / 4);
        walked = walker.Walk({0, 0, left, h}, 2) && walker.Walk({left, 0, w - left, h}, 1);
    }
    if (!walked) {
        return false;
    }
    entries = std::move(built);
    width = w;
    height = h;
    return true;
}

void ScanOrder::Clear() {
    entries.reset();
    width = 0;
    height = 0;
}

}  // namespace qv
