// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/PngWriter.h"

#include <png.h>
#include <zlib.h>

namespace qv {

namespace {

// libpng reports warnings through stderr by default; a write either succeeds or fails.
void IgnoreWarning(png_structp, png_const_charp) {}

// Kept free of objects with destructors: libpng's error handler jumps back into it.
bool Compress(std::FILE* file, const uint8_t* pixels, int32_t width, int32_t height) {
    png_structp writer =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, IgnoreWarning);
    if (writer == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(writer);
    if (info == nullptr || setjmp(png_jmpbuf(writer)) != 0) {
        png_destroy_write_struct(&writer, &info);
        return false;
    }
    png_init_io(writer, file);
    png_set_IHDR(writer, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // An export of many pictures: speed before size.
    png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(writer, Z_BEST_SPEED);
    png_write_info(writer, info);
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    for (int32_t y = 0; y < height; ++y) {
        png_write_row(writer, pixels + static_cast<size_t>(y) * rowBytes);
    }
    png_write_end(writer, nullptr);
    png_destroy_write_struct(&writer, &info);
    return std::fflush(file) == 0;
}

}  // namespace

bool WritePngFile(std::FILE* file, const uint8_t* pixels, int32_t width, int32_t height) {
    if (file == nullptr || pixels == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    return Compress(file, pixels, width, height);
}

}  // namespace qv
