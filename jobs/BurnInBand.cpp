// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/BurnInBand.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstring>

namespace qv {

// Draws a line of text as an 8-bit coverage mask and writes it as luma into the rows below a
// picture. Prepare fixes the band's size from the width and builds the Surface; Draw needs a
// Prepare that returned true, and reuses that Surface for each text. The caller's frame must have
// room for the rows HeightFor gives. Surface frees its parts in the reverse order of their making
// and skips those a failed Prepare did not reach.
struct BurnInBand::Surface {
    cairo_surface_t* image = nullptr;
    cairo_t* cairo = nullptr;
    PangoLayout* layout = nullptr;
    ~Surface() {
        if (layout != nullptr) {
            g_object_unref(layout);
        }
        if (cairo != nullptr) {
            cairo_destroy(cairo);
        }
        if (image != nullptr) {
            cairo_surface_destroy(image);
        }
    }
};

BurnInBand::BurnInBand() = default;
// Defined here, where Surface is complete: unique_ptr cannot delete a type that is only declared.
BurnInBand::~BurnInBand() = default;

namespace {

// Narrow pictures give the date and the time a line each, so the text can be larger.
int32_t LinesFor(int32_t width) {
    return width < 320 ? 3 : 2;
}

// Font size in pixels: 304 wide gives 40, 640 wide gives 32. The bound of 320 must stay the same
// as in LinesFor, or the band's height no longer fits its lines.
double EmFor(int32_t width) {
    return width < 320 ? width / 7.6 : width / 20.0;
}

}  // namespace

int32_t BurnInBand::HeightFor(int32_t width) {
    const double em = EmFor(width);
    // Lines at 1.25 em each plus half an em of margin, rounded up to an even number: width 340
    // gives em 17, 42.5 + 8.5 = 51, so 52 rows.
    return (static_cast<int32_t>(LinesFor(width) * em * 1.25 + em / 2) + 1) & ~1;
}

bool BurnInBand::Prepare(int32_t bandWidth) {
    width = bandWidth;
    height = HeightFor(width);
    surface = std::make_unique<Surface>();
    surface->image = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    if (cairo_surface_status(surface->image) != CAIRO_STATUS_SUCCESS) {
        return false;
    }
    surface->cairo = cairo_create(surface->image);
    surface->layout = pango_cairo_create_layout(surface->cairo);
    if (surface->layout == nullptr) {
        return false;
    }
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans Mono");
    // An absolute size is in device units, so the resolution set for fonts does not change it.
    pango_font_description_set_absolute_size(font, EmFor(width) * PANGO_SCALE);
    pango_layout_set_font_description(surface->layout, font);
    pango_font_description_free(font);
    pango_layout_set_width(surface->layout, width * PANGO_SCALE);
    pango_layout_set_alignment(surface->layout, PANGO_ALIGN_CENTER);
    pango_layout_set_wrap(surface->layout, PANGO_WRAP_WORD);
    return true;
}

bool BurnInBand::Draw(const std::string& text, uint8_t* frame, int32_t pictureHeight) {
    cairo_t* cairo = surface->cairo;
    cairo_set_operator(cairo, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cairo);
    cairo_set_operator(cairo, CAIRO_OPERATOR_OVER);
    cairo_set_source_rgba(cairo, 1, 1, 1, 1);
    // The capture time on a line of its own (the date and the time on one each when narrow),
    // the number and the recorded time below.
    const size_t gap = text.find("  ");
    // For "2007-05-01 14:32:05.400  #3  200 ms" space is 10 and gap is 23: a narrow band gets the
    // date, the time and "#3  200 ms" on three lines. Only the first double space breaks the line.
    const size_t space = LinesFor(width) == 3 ? text.find(' ') : std::string::npos;
    std::string lines;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i == gap) {
            lines.push_back('\n');
            ++i;
        } else {
            lines.push_back(i == space && space < gap ? '\n' : text[i]);
        }
    }
    pango_layout_set_text(surface->layout, lines.c_str(), static_cast<int>(lines.size()));
    int textHeight = 0;
    pango_layout_get_pixel_size(surface->layout, nullptr, &textHeight);
    // Text taller than the band starts at its top row and loses its end.
    cairo_move_to(cairo, 0, std::max(0, (height - textHeight) / 2));
    pango_cairo_show_layout(cairo, surface->layout);
    // Cairo may hold drawing back; the flush must come before the bytes are read.
    cairo_surface_flush(surface->image);
    const uint8_t* coverage = cairo_image_surface_get_data(surface->image);
    // Rows of the mask can be padded, so they are stepped by stride, not by width.
    const int stride = cairo_image_surface_get_stride(surface->image);
    if (coverage == nullptr) {
        return false;
    }
    const size_t fullHeight = static_cast<size_t>(pictureHeight) + height;
    const size_t luma = static_cast<size_t>(width) * fullHeight;
    uint8_t* y = frame + static_cast<size_t>(width) * pictureHeight;
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t x = 0; x < width; ++x) {
            // Black 16 to white 235 in the limited range.
            y[static_cast<size_t>(row) * width + x] =
                static_cast<uint8_t>(16 + coverage[row * stride + x] * 219 / 255);
        }
    }
    // Chroma has a quarter of the columns but all the rows; 128 is no colour. For 640 x (480 + 96)
    // the planes start at 368640 and 460800, and the band 76800 bytes into each.
    const size_t chromaWidth = static_cast<size_t>(width) / 4;
    for (const size_t plane : {luma, luma + luma / 4}) {
        std::memset(frame + plane + chromaWidth * pictureHeight, 128, chromaWidth * height);
    }
    return true;
}

}  // namespace qv
