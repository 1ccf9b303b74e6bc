// SPDX-License-Identifier: GPL-3.0-or-later
#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "tools/CaseReport.h"
#include "util/AtomicFile.h"

namespace qv::tool {
namespace {

// A4 in points, with its margins.
constexpr double kPageWidth = 595.28, kPageHeight = 841.89;
// The body ends at kPageHeight - kMargin - kFooter, 841.89 - 50 - 30 = 761.89 points, and the
// footer is drawn at 841.89 - 50 = 791.89, so body text that Room lets through cannot run into it.
constexpr double kMargin = 50, kFooter = 30;
constexpr double kBodyWidth = kPageWidth - 2 * kMargin;
constexpr const char* kBody = "Sans 9";
constexpr const char* kSmall = "Sans 8";
constexpr const char* kHashes = "Monospace 6.5";

// A PangoLayout is a GObject, so it is given back by dropping its reference.
struct LayoutFree {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
// A font description is not a GObject: it has a free function of its own, and g_object_unref must
// not be used on it.
struct FontFree {
    void operator()(PangoFontDescription* font) const { pango_font_description_free(font); }
};

// Draws pages top to bottom; a block that does not fit on the page starts the next.
class Pages {
  public:
    // cairo_create takes its own reference to the surface, so the caller still has to destroy the
    // surface it made.
    Pages(cairo_surface_t* surface, std::string footer)
        : context(cairo_create(surface)), footer(std::move(footer)) {}
    ~Pages() { cairo_destroy(context); }

    // Height of text set in width; draws it at x and the current line when draw is true.
    double Text(double x, double width, const std::string& text, const char* font, bool draw,
                bool bold = false) {
        // A new layout is made on each call, so measuring and then drawing with the same arguments
        // gives the same height. The y member is read but not moved: callers advance it
        // themselves.
        const std::unique_ptr<PangoLayout, LayoutFree> layout(pango_cairo_create_layout(context));
        const std::unique_ptr<PangoFontDescription, FontFree> description(
            pango_font_description_from_string(font));
        if (bold) {
            pango_font_description_set_weight(description.get(), PANGO_WEIGHT_BOLD);
        }
        pango_layout_set_font_description(layout.get(), description.get());
        // Pango counts in units of 1/PANGO_SCALE point, hence the multiplication here and the
        // division of the height on return.
        pango_layout_set_width(layout.get(), static_cast<int>(width * PANGO_SCALE));
        // Breaks inside a word when it alone is wider than the line, as a long path or a hash in a
        // narrow column can be.
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
        pango_layout_set_text(layout.get(), text.c_str(), static_cast<int>(text.size()));
        int w = 0, h = 0;
        // Empty text still measures one line high, so a log row whose cells are all empty keeps
        // its height.
        pango_layout_get_size(layout.get(), &w, &h);
        if (draw) {
            cairo_move_to(context, x, y);
            pango_cairo_show_layout(context, layout.get());
        }
        return static_cast<double>(h) / PANGO_SCALE;
    }
    // A paragraph across the body.
    void Paragraph(const std::string& text, const char* font, bool bold = false, double after = 4) {
        const double height = Text(kMargin, kBodyWidth, text, font, false, bold);
        // Has to come between measuring and drawing: it may end the page and set y back to the
        // top, and the text is drawn at whatever y is then.
        Room(height);
        Text(kMargin, kBodyWidth, text, font, true, bold);
        y += height + after;
    }
    void Heading(const std::string& text) {
        // Asks for more than the title itself needs, so that a heading is not left alone at the
        // foot of a page. Paragraph's own call of Room covers only the title's height.
        Room(60);
        y += 8;
        Paragraph(text, "Sans 14", true, 8);
    }
    // Starts a new page unless height fits below the current line.
    void Room(double height) {
        // With y at 740, a block 30 high would end at 770, past 761.89, and goes to the next page;
        // one 20 high ends at 760 and stays.
        if (y + height > kPageHeight - kMargin - kFooter) {
            NewPage();
        }
    }
    void NewPage() {
        // The footer belongs to the page being left, so it is drawn before cairo_show_page emits
        // that page and before the number goes up.
        Footer();
        cairo_show_page(context);
        ++page;
        y = kMargin;
    }
    void Rule(double gray) {
        cairo_set_source_rgb(context, gray, gray, gray);
        cairo_set_line_width(context, 0.5);
        cairo_move_to(context, kMargin, y);
        cairo_line_to(context, kPageWidth - kMargin, y);
        cairo_stroke(context);
        // Text sets no colour of its own, so the source must go back to black or the text that
        // follows would be gray.
        cairo_set_source_rgb(context, 0, 0, 0);
    }
    // Fills from y downwards without moving y. It paints over what is there, so it must be called
    // before the text that stands on it.
    void Band(double height, double gray) {
        cairo_set_source_rgb(context, gray, gray, gray);
        cairo_rectangle(context, kMargin, y, kBodyWidth, height);
        cairo_fill(context);
        cairo_set_source_rgb(context, 0, 0, 0);
    }
    // The last page gets its footer here because no NewPage follows it; finishing the surface then
    // emits that page.
    void Finish() { Footer(); }

    // Top of the next block, in points from the top of the page. It is public because LogTable and
    // the title page move it directly.
    double y = kMargin;

  private:
    void Footer() {
        // Text draws at y, so y is moved to the footer's place and put back. Paragraph cannot be
        // used here: its Room would find y below the body, call NewPage and so Footer again,
        // without end.
        const double keep = y;
        y = kPageHeight - kMargin;
        Text(kMargin, kBodyWidth, footer + " \xE2\x80\x94 page " + std::to_string(page), kSmall,
             true);
        y = keep;
    }

    cairo_t* context;
    std::string footer;
    int page = 1;
};

// The log table's columns: number, time, user, action, result.
constexpr double kColumns[] = {0, 20, 180, 235, 325};

// Each entry is measured first and then drawn, so that its cells and file lines stay together on
// one page; the column titles are drawn again whenever an entry starts a new page.
void LogTable(Pages& pages, const std::vector<Json>& entries) {
    const char* titles[] = {"#", "time (UTC)", "user", "action", "result"};
    // Measures or draws one row at the current y and returns the height of its tallest cell. One
    // function does both, so the measured and the drawn widths cannot differ.
    const auto row = [&](const std::vector<std::string>& cells, bool bold, bool draw) {
        double height = 0;
        for (size_t i = 0; i < cells.size(); ++i) {
            // A column ends where the next begins, the last one at the body's edge. The user
            // column runs from 180 to 235 and gives its text 51 points, with 2 left free on either
            // side.
            const double right = i + 1 < std::size(kColumns) ? kColumns[i + 1] : kBodyWidth;
            height = std::max(height, pages.Text(kMargin + kColumns[i] + 2, right - kColumns[i] - 4,
                                                 cells[i], kSmall, draw, bold));
        }
        return height;
    };
    const std::vector<std::string> header(std::begin(titles), std::end(titles));
    const auto drawHeader = [&] {
        const double height = row(header, true, false) + 4;
        // The extra 30 keeps the titles from standing at the foot of a page with no row below
        // them.
        pages.Room(height + 30);
        pages.Band(height, 0.88);
        pages.y += 2;
        row(header, true, true);
        // Together with the 2 added above, y has moved by exactly height, to the lower edge of the
        // band.
        pages.y += height - 2;
    };
    drawHeader();
    for (const Json& entry : entries) {
        // The defaults stand in for fields an entry lacks, so such an entry still gets a row, with
        // 0 or empty cells.
        const std::vector<std::string> cells = {
            std::to_string(entry.value("line", uint64_t{0})), entry.value("time", ""),
            entry.value("user", ""), entry.value("action", ""), entry.value("result", "")};
        std::string files;
        for (const char* kind : {"inputs", "outputs"}) {
            for (const Json& file : entry.value(kind, Json::array())) {
                // Both prefixes are four characters wide, so the hashes line up in the monospace
                // font.
                files += std::string(kind[0] == 'i' ? "in  " : "out ") + file.value("sha256", "") +
                         "  " + file.value("path", "") + "\n";
            }
        }
        if (!files.empty()) {
            // A closing newline would be measured as one more, empty line.
            files.pop_back();
        }
        const double cellHeight = row(cells, false, false);
        const double filesHeight = files.empty()
                                       ? 0
                                       : pages.Text(kMargin + kColumns[1], kBodyWidth - kColumns[1],
                                                    files, kHashes, false);
        // Room changes y only by starting a page, so a different y afterwards means the titles are
        // due again.
        const double before = pages.y;
        // The 6 covers the 2 above the row and the 3 below it, with 1 to spare for the rule.
        pages.Room(cellHeight + filesHeight + 6);
        if (pages.y != before) {
            drawHeader();
        }
        pages.y += 2;
        row(cells, false, true);
        pages.y += cellHeight;
        if (!files.empty()) {
            pages.Text(kMargin + kColumns[1] + 2, kBodyWidth - kColumns[1], files, kHashes, true);
            pages.y += filesHeight;
        }
        pages.y += 3;
        pages.Rule(0.7);
    }
}

}  // namespace

// Cairo draws into the temporary path of an AtomicOutput, and Commit is called only after cairo
// has reported success; each failure before that returns with Commit not called.
bool WriteCaseReportPdf(const CaseReportData& data, const std::string& path, std::string& reason) {
    AtomicOutput output;
    if (!output.Create(path)) {
        reason = output.Reason();
        return false;
    }
    // On failure cairo returns a surface in an error state rather than null, so the drawing below
    // needs no checks of its own: the status read at the end tells.
    cairo_surface_t* surface =
        cairo_pdf_surface_create(output.TemporaryPath().c_str(), kPageWidth, kPageHeight);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE,
                                   ("Chain of custody: " + data.info.name).c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_AUTHOR, data.info.examiner.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, data.program.c_str());
    {
        // The block ends the life of Pages, and with it the drawing context, before the surface is
        // finished.
        Pages pages(surface, "Chain of custody: " + data.info.name);
        // The title page.
        pages.y = 200;
        pages.Paragraph("Chain of custody", "Sans 26", true, 16);
        pages.Paragraph(data.info.name, "Sans 18", false, 28);
        for (const std::string& line :
             {"Examiner: " + data.info.examiner, "Case created: " + data.info.created,
              "Report made: " + data.madeAt + " by " + data.program,
              "Log: " + std::to_string(data.log.entries.size()) + " lines",
              "Exhibits: " + std::to_string(data.exhibits.size()) + " files"}) {
            pages.Paragraph(line, "Sans 11");
        }
        // Both checks must pass for the verdict. When both fail, the broken log line and the
        // exhibit problems are all listed below it.
        const bool sound = data.log.sound && data.exhibitProblems.empty();
        pages.y += 16;
        pages.Paragraph(sound ? "Verified: the log's chain is whole and every exhibit is as added."
                              : "NOT VERIFIED: the case was changed after it was written.",
                        "Sans 12", true);
        if (!data.log.sound) {
            pages.Paragraph("log: breaks at line " + std::to_string(data.log.brokenLine) + ": " +
                                data.log.problem,
                            kBody);
        }
        for (const std::string& problem : data.exhibitProblems) {
            pages.Paragraph("exhibit " + problem, kBody);
        }
        pages.NewPage();
        pages.Heading("Exhibits");
        for (const CaseExhibit& exhibit : data.exhibits) {
            pages.Paragraph(exhibit.file.path + " (" + exhibit.file.role + ", " +
                                std::to_string(exhibit.file.size) + " bytes, added at log line " +
                                std::to_string(exhibit.addedAtLine) + ")",
                            kBody, false, 1);
            pages.Paragraph("SHA-256 " + exhibit.file.sha256, "Monospace 8", false, 6);
        }
        if (data.exhibits.empty()) {
            pages.Paragraph("none", kBody);
        }
        pages.Heading("Log");
        LogTable(pages, data.log.entries);
        pages.Heading("Clock offsets");
        const std::vector<std::string> offsets = CaseClockOffsets(data.log.entries);
        for (const std::string& line : offsets) {
            pages.Paragraph(line, kBody);
        }
        if (offsets.empty()) {
            pages.Paragraph("none recorded", kBody);
        }
        pages.Heading("Exports");
        // Set by a file rather than by an entry: an export entry that lists no outputs still
        // leaves the section saying "none".
        bool any = false;
        for (const Json& entry : data.log.entries) {
            if (entry.value("action", "") != "export") {
                continue;
            }
            for (const Json& file : entry.value("outputs", Json::array())) {
                pages.Paragraph(file.value("path", "") + " (log line " +
                                    std::to_string(entry.value("line", uint64_t{0})) + ")",
                                kBody, false, 1);
                pages.Paragraph("SHA-256 " + file.value("sha256", ""), "Monospace 8", false, 6);
                any = true;
            }
        }
        if (!any) {
            pages.Paragraph("none", kBody);
        }
        pages.Finish();
    }
    // Finishing writes out what is still pending, so an error such as a full disk may show only
    // now. The status is read after this and before the surface is destroyed.
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    // The font libraries' caches stay until the process ends: tearing them down while
    // Pango's font loading thread may still hold them trips cairo's own assertions. The
    // sanitizer runs are told of them in tests/lsan.supp.
    if (status != CAIRO_STATUS_SUCCESS) {
        reason = path + ": cannot be written: " + cairo_status_to_string(status);
        return false;
    }
    if (!output.Commit()) {
        reason = output.Reason();
        return false;
    }
    return true;
}

}  // namespace qv::tool
