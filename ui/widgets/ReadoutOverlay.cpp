// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/ReadoutOverlay.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace qv {

namespace {

// Paints the text that lies over the picture: a band of readout lines at the bottom and a key
// panel in the middle. Both take their font size from the height of the area. The panel is
// measured first, by trying sizes and column counts until one fits, and is then painted from that
// same layout, so the gaps used in measuring and painting must agree. The painter's state is saved
// and restored around each.
constexpr int kPadding = 4;
constexpr int kSmallestPanelPixels = 7;
const QColor kBand(0, 0, 0, 150);
const QColor kPanel(0, 0, 0, 200);

QFont ReadoutFont(const QPainter& painter, const QRect& area) {
    QFont font = painter.font();
    font.setPixelSize(ReadoutPixelSize(area));
    return font;
}

}  // namespace

// One fortieth of the height, within limits: 240 gives 6, raised to 11; 600 gives 15; 1080 gives
// 27, lowered to 20.
int ReadoutPixelSize(const QRect& area) {
    return std::clamp(area.height() / 40, 11, 20);
}

void PaintReadoutBand(QPainter& painter, const QRect& area, const QStringList& lines) {
    if (lines.isEmpty() || area.isEmpty()) {
        return;
    }
    painter.save();
    painter.setFont(ReadoutFont(painter, area));
    const QFontMetrics metrics(painter.font());
    const int lineHeight = metrics.height();
    const int bandHeight = static_cast<int>(lines.size()) * lineHeight + 2 * kPadding;
    // QRect's bottom() is the last row inside, hence the 1. In an area 240 high from 0, two lines
    // of 14 make a band of 36 that starts at 204.
    const QRect band(area.left(), area.bottom() + 1 - bandHeight, area.width(), bandHeight);
    painter.fillRect(band, kBand);
    painter.setPen(Qt::white);
    int y = band.top() + kPadding;
    for (const QString& line : lines) {
        const QRect row(band.left() + kPadding, y, band.width() - 2 * kPadding, lineHeight);
        painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(line, Qt::ElideRight, row.width()));
        y += lineHeight;
    }
    painter.restore();
}

namespace {

constexpr int kColumnGap = 3 * kPadding;

// Measures one choice of font size and column count without painting. The columns must not exceed
// kMostColumns, the length of the width arrays.
KeyPanelLayout KeyPanelAt(QFont font, int pixelSize, int columns, const QRect& area,
                          const std::vector<std::pair<QString, QString>>& rows,
                          const QString& footer) {
    font.setPixelSize(pixelSize);
    const QFontMetrics metrics(font);
    KeyPanelLayout layout;
    layout.pixelSize = pixelSize;
    layout.columns = columns;
    layout.lineHeight = metrics.height();
    // Rounded up, so that the last column is the short one: 13 rows in two columns give 7 and 6.
    // No rows give 0, and then the loops that divide by it do not run.
    layout.rowsPerColumn = (static_cast<int>(rows.size()) + columns - 1) / columns;
    for (size_t i = 0; i < rows.size(); ++i) {
        const size_t column = i / static_cast<size_t>(layout.rowsPerColumn);
        layout.keyWidth[column] =
            std::max(layout.keyWidth[column], metrics.horizontalAdvance(rows[i].first));
        layout.textWidth[column] =
            std::max(layout.textWidth[column], metrics.horizontalAdvance(rows[i].second));
    }
    // Neighbouring columns stand two gaps apart, a key and its text one. PaintKeyPanel steps by
    // the same amounts.
    int columnsWidth = (columns - 1) * 2 * kColumnGap;
    for (int column = 0; column < columns; ++column) {
        columnsWidth += layout.keyWidth[column] + kColumnGap + layout.textWidth[column];
    }
    const int width = std::max(columnsWidth, metrics.horizontalAdvance(footer)) + 4 * kPadding;
    // The two extra lines are a blank one and the footer: 7 rows of 14 pixels give 9 * 14 + 16 =
    // 142.
    const int height = (layout.rowsPerColumn + 2) * layout.lineHeight + 4 * kPadding;
    // Judged on the full size, before the next line cuts it to the area; the cut size would fit in
    // every case.
    layout.fits = width <= area.width() && height <= area.height();
    layout.size = QSize(std::min(width, area.width()), std::min(height, area.height()));
    return layout;
}

}  // namespace

KeyPanelLayout LayOutKeyPanel(const QFont& base, const QRect& area,
                              const std::vector<std::pair<QString, QString>>& rows,
                              const QString& footer) {
    const int largest = ReadoutPixelSize(area);
    // Every font size is tried in one column before two are considered, so a small single column
    // wins over two columns in a larger font.
    for (const int columns : {1, 2}) {
        for (int pixels = largest; pixels >= kSmallestPanelPixels; --pixels) {
            const KeyPanelLayout layout = KeyPanelAt(base, pixels, columns, area, rows, footer);
            if (layout.fits) {
                return layout;
            }
        }
    }
    // Nothing fits: the smallest font in two columns, with the size cut to the area and fits left
    // false.
    return KeyPanelAt(base, kSmallestPanelPixels, 2, area, rows, footer);
}

void PaintKeyPanel(QPainter& painter, const QRect& area,
                   const std::vector<std::pair<QString, QString>>& rows, const QString& footer) {
    if (area.isEmpty()) {
        return;
    }
    painter.save();
    // Measured with the painter's own font, the one that is drawn with below, so the widths hold.
    const KeyPanelLayout layout = LayOutKeyPanel(painter.font(), area, rows, footer);
    QFont font = painter.font();
    font.setPixelSize(layout.pixelSize);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int lineHeight = layout.lineHeight;
    const QRect panel(area.center().x() - layout.size.width() / 2,
                      area.center().y() - layout.size.height() / 2, layout.size.width(),
                      layout.size.height());
    painter.fillRect(panel, kPanel);
    painter.setPen(Qt::white);
    const int top = panel.top() + 2 * kPadding;
    int keyLeft = panel.left() + 2 * kPadding;
    for (size_t i = 0; i < rows.size(); ++i) {
        const int column = static_cast<int>(i) / layout.rowsPerColumn;
        const int row = static_cast<int>(i) % layout.rowsPerColumn;
        // Rows run down a column before the next begins, so the left edge moves on only at the
        // first row of each later column.
        if (row == 0 && column > 0) {
            keyLeft += layout.keyWidth[column - 1] + kColumnGap + layout.textWidth[column - 1] +
                       2 * kColumnGap;
        }
        const int textLeft = keyLeft + layout.keyWidth[column] + kColumnGap;
        const int y = top + row * lineHeight;
        // In a panel that was cut to the area the text is shortened at the right edge; the 0
        // covers a column that starts beyond it.
        const int textWidth =
            std::max(0, std::min(layout.textWidth[column], panel.right() - textLeft));
        painter.drawText(QRect(keyLeft, y, layout.keyWidth[column], lineHeight), Qt::AlignLeft,
                         rows[i].first);
        painter.drawText(QRect(textLeft, y, textWidth, lineHeight), Qt::AlignLeft,
                         metrics.elidedText(rows[i].second, Qt::ElideRight, textWidth));
    }
    // Line rowsPerColumn stays blank, and the footer takes the one after it, across all columns.
    painter.drawText(
        QRect(panel.left() + 2 * kPadding, top + (layout.rowsPerColumn + 1) * lineHeight,
              panel.width() - 4 * kPadding, lineHeight),
        Qt::AlignLeft, footer);
    painter.restore();
}

}  // namespace qv
