// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/PictureConversion.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "presentation/CpuPath.h"
#include "presentation/PictureConversionAvx2.h"

namespace qv {
namespace {

// Turns separate Y, U and V planes into packed blue-green-red rows and doubles pictures in width
// or in both directions. Convert and WidenRows step through the rows, ask for the CPU path once
// per picture and give each row to a helper, where the vector kernel takes a leading part and
// scalar code finishes from the count it returns. EnlargeRows builds on WidenRows and adds the
// vertical doubling. DrawnSizeOf tells which of these steps a picture needs and what size results;
// nothing here keeps state between calls.
constexpr int32_t kBytesPerPixel = 3;

// The colour-difference terms of one chroma sample, shared by its four luma samples.
struct ChromaTerms {
    int32_t blue;
    int32_t green;
    int32_t red;
};

// Works in thousandths, and each product is divided on its own, truncating toward zero: cv = 127
// gives blue -2018 / 1000 = -2, not -3. Merging the two green divisions or rounding otherwise
// would make these bytes differ from the vector path's.
ChromaTerms TermsOf(int32_t cu, int32_t cv) {
    return {((cv - 128) * 2018) / 1000, -((cv - 128) * 391) / 1000 - ((cu - 128) * 813) / 1000,
            ((cu - 128) * 1596) / 1000};
}

uint8_t Clamped(int32_t value) {
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

// One chroma sample serves four pixels, so only whole groups of four are written: a width of 6
// yields 4 pixels.
void ConvertRowScalar(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* out,
                      int32_t width) {
    for (int32_t chroma = 0; chroma < width / 4; ++chroma) {
        const ChromaTerms terms = TermsOf(u[chroma], v[chroma]);
        for (int32_t i = 0; i < 4; ++i) {
            // Runs from -18 (sample 0) to 278 (sample 255) even before the chroma terms are added,
            // hence the clamping.
            const int32_t luma = ((y[chroma * 4 + i] - 16) * 1164) / 1000;
            out[0] = Clamped(luma + terms.blue);
            out[1] = Clamped(luma + terms.green);
            out[2] = Clamped(luma + terms.red);
            out += kBytesPerPixel;
        }
    }
}

// The vector path takes the row 32 pixels at a time when it is the chosen path; the
// scalar arithmetic does the rest (and everything on the generic path). Both give the
// same bytes.
void ConvertRow(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* out, int32_t width,
                CpuPath path) {
    // The kernel's count is a multiple of 32, so done / 4 lands exactly on a chroma sample. At
    // width 360 it converts 352 pixels, and the scalar code goes on at chroma sample 88 and output
    // byte 1056 for the last 8.
    const int32_t done = path == CpuPath::kAvx2 ? ConvertRowAvx2(y, u, v, out, width) : 0;
    ConvertRowScalar(y + done, u + done / 4, v + done / 4, out + done * kBytesPerPixel,
                     width - done);
}

void Convert(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* out, int32_t width,
             int32_t height, bool bottomUp) {
    const int32_t chromaWidth = width / 4;
    const int32_t rowBytes = width * kBytesPerPixel;
    const CpuPath path = ActiveCpuPath();
    for (int32_t row = 0; row < height; ++row) {
        // With a height of 480, bottom-up order puts source row 0 in memory row 479.
        const int32_t memoryRow = bottomUp ? height - 1 - row : row;
        ConvertRow(y + row * width, u + row * chromaWidth, v + row * chromaWidth,
                   out + memoryRow * rowBytes, width, path);
    }
}

void AverageInto(const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        out[i] = static_cast<uint8_t>((a[i] + b[i]) >> 1);
    }
}

void WidenRowScalar(const uint8_t* in, uint8_t* out, int32_t width, int32_t from,
                    int32_t sampleBytes) {
    for (int32_t x = from; x < width; ++x) {
        const uint8_t* sample = in + x * sampleBytes;
        // The last pixel has no right neighbour and is averaged with itself, which repeats it:
        // samples 10, 20 become 10, 15, 20, 20.
        const uint8_t* next = x + 1 < width ? sample + sampleBytes : sample;
        uint8_t* to = out + 2 * x * sampleBytes;
        std::memcpy(to, sample, static_cast<size_t>(sampleBytes));
        AverageInto(sample, next, to + sampleBytes, sampleBytes);
    }
}

// The vector path widens all but the row's last few pixels when it is the chosen path;
// rows of single-byte samples take the scalar path.
void WidenRow(const uint8_t* in, uint8_t* out, int32_t width, int32_t sampleBytes, CpuPath path) {
    const int32_t done =
        sampleBytes == kBytesPerPixel && path == CpuPath::kAvx2 ? WidenRowAvx2(in, out, width) : 0;
    // The pointers stay at the row's start and done is passed as the first index, so the scalar
    // loop still tests for the last pixel against the full width.
    WidenRowScalar(in, out, width, done, sampleBytes);
}

void WidenRows(const uint8_t* in, uint8_t* out, int32_t width, int32_t height,
               int32_t sampleBytes) {
    const int32_t inRowBytes = width * sampleBytes;
    const CpuPath path = ActiveCpuPath();
    for (int32_t row = 0; row < height; ++row) {
        WidenRow(in + row * inRowBytes, out + row * 2 * inRowBytes, width, sampleBytes, path);
    }
}

bool EnlargeRows(uint8_t* buffer, int32_t width, int32_t height, int32_t sampleBytes) {
    const size_t wideRowBytes = static_cast<size_t>(width) * 2 * static_cast<size_t>(sampleBytes);
    // The widened rows need memory of their own, because writing the first output rows into buffer
    // would overwrite input rows not yet read. Allocating before anything is written keeps buffer
    // intact on failure.
    std::unique_ptr<uint8_t[]> widened(new (std::nothrow)
                                           uint8_t[wideRowBytes * static_cast<size_t>(height)]);
    if (!widened) {
        return false;
    }
    WidenRows(buffer, widened.get(), width, height, sampleBytes);
    // Even output rows are copies and odd ones average two widened rows, so a pixel between four
    // others is rounded down twice: 1, 2 above 2, 3 gives 1 and 2, then 1.
    for (int32_t row = 0; row + 1 < height; ++row) {
        const uint8_t* current = widened.get() + row * wideRowBytes;
        uint8_t* even = buffer + 2 * row * wideRowBytes;
        std::memcpy(even, current, wideRowBytes);
        AverageInto(current, current + wideRowBytes, even + wideRowBytes,
                    static_cast<int32_t>(wideRowBytes));
    }
    // The last row has none below it and is written twice; three rows come out as w0, avg(w0, w1),
    // w1, avg(w1, w2), w2, w2. The check keeps a height of 0 from addressing a row before the
    // buffer.
    if (height >= 1) {
        const uint8_t* last = widened.get() + (height - 1) * wideRowBytes;
        std::memcpy(buffer + (2 * height - 2) * wideRowBytes, last, wideRowBytes);
        std::memcpy(buffer + (2 * height - 1) * wideRowBytes, last, wideRowBytes);
    }
    return true;
}

}  // namespace

void ConvertBottomUp(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* out,
                     int32_t width, int32_t height) {
    Convert(y, u, v, out, width, height, true);
}

void ConvertTopDown(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* out,
                    int32_t width, int32_t height) {
    Convert(y, u, v, out, width, height, false);
}

void Widen(const uint8_t* in, uint8_t* out, int32_t width, int32_t height) {
    WidenRows(in, out, width, height, kBytesPerPixel);
}

bool Enlarge(uint8_t* buffer, int32_t width, int32_t height) {
    return EnlargeRows(buffer, width, height, kBytesPerPixel);
}

DrawnSize DrawnSizeOf(int32_t width, int32_t height, int32_t halfSize) {
    // The 4:3 test is exact and uses the incoming size, before any doubling. A half-size 160 x 240
    // picture has 480 != 960, so it is widened to 320 x 240 and then enlarged to 640 x 480.
    DrawnSize size{width, height, 3 * width != 4 * height, halfSize != 0};
    if (size.widen) {
        size.width *= 2;
    }
    if (size.enlarge) {
        size.width *= 2;
        size.height *= 2;
    }
    return size;
}

void WidenPlane(const uint8_t* in, uint8_t* out, int32_t width, int32_t height) {
    WidenRows(in, out, width, height, 1);
}

bool EnlargePlane(uint8_t* plane, int32_t width, int32_t height) {
    return EnlargeRows(plane, width, height, 1);
}

}  // namespace qv
