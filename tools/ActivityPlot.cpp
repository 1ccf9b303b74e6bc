// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/ActivityPlot.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>

#include "util/AtomicFile.h"

namespace qv::tool {
namespace {

// Draws the changed share of pictures over time with Cairo and writes the image as a PNG to a file
// or to standard output. WriteActivityPlot builds one Scale from the pictures and the threshold
// and passes it to the layers that map time or share, so that shading, grid, shares and threshold
// line agree. The layers paint over each other, so their order decides what stays visible. A file
// is written under a temporary path and takes its place through AtomicOutput::Commit.
constexpr int kWidth = 1200;
constexpr int kHeight = 360;
constexpr double kLeft = 64, kRight = 20, kTop = 36, kBottom = 64;
constexpr int kTimeTicks = 6;
constexpr int kShareTicks = 5;

// Lets unique_ptr give the Cairo object back on every return path.
struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};

// Where the plot area maps recorded time and changed share.
struct Scale {
    // These values hold for an empty recording; spanMs stays at 1 or more so that X never divides
    // by zero.
    int32_t firstMs = 0;
    double spanMs = 1;
    double topPercent = 5;

    // The plot area is 1200 - 64 - 20 = 1116 pixels wide, so a picture halfway through the span
    // lands at 64 + 558 = 622.
    double X(int32_t timeMs) const {
        return kLeft + (timeMs - firstMs) / spanMs * (kWidth - kLeft - kRight);
    }
    // Image y grows downwards, hence the 1 minus: 0 percent lies at 36 + 260 = 296 and topPercent
    // at 36. Larger shares are held at the top edge.
    double Y(double percent) const {
        return kTop + (1 - std::min(percent, topPercent) / topPercent) * (kHeight - kTop - kBottom);
    }
};

// Relies on the pictures being in order of time, since the first and last alone set the span. With
// a single picture the span becomes 1 ms.
Scale ScaleFor(std::span<const PictureActivity> pictures, double threshold) {
    Scale scale;
    if (pictures.empty()) {
        return scale;
    }
    scale.firstMs = pictures.front().timeMs;
    scale.spanMs = std::max(1.0, static_cast<double>(pictures.back().timeMs) - scale.firstMs);
    float peak = 0;
    for (const PictureActivity& picture : pictures) {
        peak = std::max(peak, picture.changedPercent);
    }
    // The axis ends at a multiple of 5 above the peak and the threshold.
    const double top = std::max<double>(peak, threshold) * 1.1;
    // The factor 1.1 leaves headroom: a peak of 12 gives 13.2 and an axis to 15, while a peak of 0
    // with threshold 0.25 gives the least axis of 5. A peak of 100 would give 110 and is held at
    // 100.
    scale.topPercent = std::clamp(std::ceil(top / 5) * 5, 5.0, 100.0);
    return scale;
}

// "hh:mm:ss" of a capture text "YYYY-MM-DD hh:mm:ss"; the text itself when it has no time.
std::string ClockOf(const CaptureStamp& stamp) {
    const std::string text = CaptureDisplayText(stamp);
    // The date and the space after it fill indexes 0 to 10, so the clock starts at 11.
    return text.size() >= 19 ? text.substr(11) : text;
}

// alignX is the part of the text's width that lies left of x: 0 starts the text there, 0.5 centres
// it and 1 ends it there. y is the baseline. Size and colour come from the context, so callers set
// them first.
void DrawText(cairo_t* cr, double x, double y, const std::string& text, double alignX) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // Taking off x_bearing aligns the visible ink and not the origin of the first glyph.
    cairo_move_to(cr, x - extents.width * alignX - extents.x_bearing, y);
    cairo_show_text(cr, text.c_str());
}

void DrawStretches(cairo_t* cr, const Scale& scale, std::span<const PictureActivity> pictures,
                   std::span<const ActivityStretch> stretches) {
    cairo_set_source_rgb(cr, 0.78, 0.87, 1.0);
    for (const ActivityStretch& stretch : stretches) {
        const double x0 = scale.X(pictures[stretch.first].timeMs);
        // A stretch of one picture would have no width, so it gets at least 2 pixels.
        const double x1 = std::max(scale.X(pictures[stretch.last].timeMs), x0 + 2);
        cairo_rectangle(cr, x0, kTop, x1 - x0, kHeight - kTop - kBottom);
    }
    cairo_fill(cr);
}

// The largest share per pixel column, so that an hour stays readable; a column no picture
// falls in keeps the share of the column before, so that few pictures draw steps.
void DrawShares(cairo_t* cr, const Scale& scale, std::span<const PictureActivity> pictures) {
    const int columns = static_cast<int>(kWidth - kLeft - kRight);
    // -1 marks a column without a picture, which must differ from a real share of 0.
    std::vector<float> most(static_cast<size_t>(columns), -1);
    int lastColumn = -1;
    for (const PictureActivity& picture : pictures) {
        // The last picture maps to the right edge, column 1116, and is brought back into the last
        // valid one, 1115.
        const int column =
            std::clamp(static_cast<int>(scale.X(picture.timeMs) - kLeft), 0, columns - 1);
        float& value = most[static_cast<size_t>(column)];
        // A picture that was not shown counts as 0 but still claims its column, so the share
        // before it is not carried on.
        value = std::max(value, picture.shown ? picture.changedPercent : 0.0f);
        lastColumn = std::max(lastColumn, column);
    }
    cairo_move_to(cr, kLeft, scale.Y(0));
    float value = 0;
    // Each column adds a flat step one pixel wide. Without pictures lastColumn is still -1, the
    // loop does not run and the closed path has no area.
    for (int column = 0; column <= lastColumn; ++column) {
        value = most[static_cast<size_t>(column)] >= 0 ? most[static_cast<size_t>(column)] : value;
        cairo_line_to(cr, kLeft + column, scale.Y(value));
        cairo_line_to(cr, kLeft + column + 1, scale.Y(value));
    }
    cairo_line_to(cr, kLeft + lastColumn + 1, scale.Y(0));
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.1, 0.25, 0.6);
    cairo_fill(cr);
}

void DrawThreshold(cairo_t* cr, const Scale& scale, double threshold) {
    cairo_set_source_rgb(cr, 0.85, 0.1, 0.1);
    const double dash = 4;
    cairo_set_dash(cr, &dash, 1, 0);
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, kLeft, scale.Y(threshold));
    cairo_line_to(cr, kWidth - kRight, scale.Y(threshold));
    cairo_stroke(cr);
    // The dash pattern stays in the context, so it is cleared here to keep later strokes solid.
    cairo_set_dash(cr, nullptr, 0, 0);
}

void DrawAxes(cairo_t* cr, const Scale& scale, std::span<const PictureActivity> pictures) {
    cairo_set_font_size(cr, 12);
    cairo_set_line_width(cr, 1);
    for (int tick = 0; tick <= kShareTicks; ++tick) {
        const double percent = scale.topPercent * tick / kShareTicks;
        const double y = std::round(scale.Y(percent)) + 0.5;
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
        cairo_move_to(cr, kLeft, y);
        cairo_line_to(cr, kWidth - kRight, y);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        char label[16];
        std::snprintf(label, sizeof label, "%g%%", percent);
        DrawText(cr, kLeft - 6, y + 4, label, 1);
    }
    for (int tick = 0; tick < kTimeTicks && !pictures.empty(); ++tick) {
        // Six ticks leave five gaps, so a span of 10000 ms wants a tick every 2000 ms.
        const double wanted = scale.firstMs + scale.spanMs * tick / (kTimeTicks - 1);
        // The binary search needs the pictures ordered by time. It finds the first one at or after
        // the wanted time, and the tick is drawn at that picture's own time so that its clock
        // label is right.
        const auto at = std::lower_bound(
            pictures.begin(), pictures.end(), wanted,
            [](const PictureActivity& picture, double ms) { return picture.timeMs < ms; });
        const PictureActivity& picture = at == pictures.end() ? pictures.back() : *at;
        const double x = std::round(scale.X(picture.timeMs)) + 0.5;
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        cairo_move_to(cr, x, kHeight - kBottom);
        cairo_line_to(cr, x, kHeight - kBottom + 5);
        cairo_stroke(cr);
        // The first label starts at its tick and the last ends at its tick, which keeps both
        // within the plot's edges; those between are centred.
        DrawText(cr, x, kHeight - kBottom + 18, ClockOf(picture.capture),
                 tick == 0                ? 0
                 : tick == kTimeTicks - 1 ? 1
                                          : 0.5);
    }
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_rectangle(cr, kLeft + 0.5, kTop + 0.5, kWidth - kLeft - kRight - 1,
                    kHeight - kTop - kBottom - 1);
    cairo_stroke(cr);
}

void DrawTitles(cairo_t* cr, std::span<const PictureActivity> pictures, size_t stretches,
                double threshold) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_font_size(cr, 14);
    char title[96];
    std::snprintf(title, sizeof title, "changed 16x16 blocks: %zu %s above %.2f%%", stretches,
                  stretches == 1 ? "stretch" : "stretches", threshold);
    DrawText(cr, kLeft, 22, title, 0);
    cairo_set_font_size(cr, 12);
    const std::string from =
        pictures.empty() ? std::string("no pictures")
                         : "capture clock, from " + CaptureDisplayText(pictures.front().capture);
    DrawText(cr, kLeft + (kWidth - kLeft - kRight) / 2, kHeight - 16, from, 0.5);
}

// Cairo hands back the FILE given as closure. A short write becomes an error status, which makes
// the PNG call fail.
cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
    return std::fwrite(data, 1, length, static_cast<std::FILE*>(closure)) == length
               ? CAIRO_STATUS_SUCCESS
               : CAIRO_STATUS_WRITE_ERROR;
}

bool WriteSurface(cairo_surface_t* surface, const std::string& path) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        return false;
    }
    const bool written =
        cairo_surface_write_to_png_stream(surface, WriteToFile, out) == CAIRO_STATUS_SUCCESS;
    // fclose stands first so that the file is closed even after a failed write; its own result
    // counts too, as buffered data may fail only then.
    return std::fclose(out) == 0 && written;
}

}  // namespace

bool WriteActivityPlot(const std::string& path, std::span<const PictureActivity> pictures,
                       std::span<const ActivityStretch> stretches, double threshold,
                       std::span<const std::string> keepIntact, std::string& reason) {
    // "-" is standard output, where a reader takes the PNG as it comes.
    const bool streamed = path == "-";
    AtomicOutput output;
    // The output is claimed before anything is drawn, so a refused path costs no drawing.
    if (!streamed && !output.Create(path, keepIntact)) {
        reason = output.Reason();
        return false;
    }
    const std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight));
    const std::unique_ptr<cairo_t, ContextDeleter> context(cairo_create(surface.get()));
    cairo_t* cr = context.get();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    const Scale scale = ScaleFor(pictures, threshold);
    // The shading goes first, so that grid lines and shares stay visible over it, and the
    // threshold follows the shares so that they cannot hide it.
    DrawStretches(cr, scale, pictures, stretches);
    DrawAxes(cr, scale, pictures);
    DrawShares(cr, scale, pictures);
    DrawThreshold(cr, scale, threshold);
    DrawTitles(cr, pictures, stretches.size(), threshold);
    cairo_surface_flush(surface.get());
    // Cleared so that the value given to Failed below is not left over from the drawing.
    errno = 0;
    if (streamed) {
        if (cairo_status(cr) != CAIRO_STATUS_SUCCESS ||
            cairo_surface_write_to_png_stream(surface.get(), WriteToFile, stdout) !=
                CAIRO_STATUS_SUCCESS) {
            reason = "standard output: the plot cannot be written";
            return false;
        }
        return true;
    }
    // Cairo keeps the first drawing error in the context, so one status check covers all the
    // layers. A failure is passed to output and control goes on to Commit, the one place where the
    // reason is then read.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS ||
        !WriteSurface(surface.get(), output.TemporaryPath())) {
        output.Failed(errno);
    }
    if (!output.Commit()) {
        reason = output.Reason();
        return false;
    }
    return true;
}

void ReleaseFontCaches() {
    // Cairo lets go of its font data first, since it may still refer to Fontconfig objects that
    // FcFini frees. No Cairo object may be alive at this point.
    cairo_debug_reset_static_data();
    FcFini();
}

}  // namespace qv::tool
