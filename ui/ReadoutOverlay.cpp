/*
 * Paints text over a picture area: a band of readout lines along the bottom and a centred panel of
 * keys. Both start from the font size that ReadoutPixelSize derives from the area's height,
 * measure the text with that font and lay out their rectangles from it. Both save and restore the
 * painter, so the caller's font and pen survive.
 */
#include "ui/ReadoutOverlay.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace qv {

namespace {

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

int ReadoutPixelSize(const QRect& area) {
    // A height of 480 gives 12; 240 would give 6 and is raised to 11, 1080 would give 27 and is
    // cut to 20.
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
    // QRect::bottom() is the last row inside the area, hence the + 1. For an area of rows 0 to 479
    // and a band 38 high, the top is 442 and the band ends exactly on row 479.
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

void PaintKeyPanel(QPainter& painter, const QRect& area,
                   const std::vector<std::pair<QString, QString>>& rows, const QString& footer) {
    if (area.isEmpty()) {
        return;
    }
    painter.save();
    // Every row and the footer fit the area: in M the font gets smaller.
    QFont font = ReadoutFont(painter, area);
    // The two extra lines are the blank one above the footer and the footer itself.
    const int lines = static_cast<int>(rows.size()) + 2;
    // With 20 rows in an area 240 high, 22 lines and 16 pixels of padding fit once a line is at
    // most 10 high. At the smallest size the loop stops even if the text is still too tall; the
    // panel's height is then capped to the area. pixelSize() is usable here because ReadoutFont
    // sets the size in pixels.
    while (font.pixelSize() > kSmallestPanelPixels &&
           lines * QFontMetrics(font).height() + 4 * kPadding > area.height()) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    painter.setFont(font);
    const QFontMetrics metrics(painter.font());
    const int lineHeight = metrics.height();
    int keyWidth = 0;
    // The footer counts towards the text column, although it is drawn from the key column's left
    // edge.
    int textWidth = metrics.horizontalAdvance(footer);
    for (const auto& [key, text] : rows) {
        keyWidth = std::max(keyWidth, metrics.horizontalAdvance(key));
        textWidth = std::max(textWidth, metrics.horizontalAdvance(text));
    }
    const int gap = 3 * kPadding;
    const int width = std::min(area.width(), keyWidth + gap + textWidth + 4 * kPadding);
    const int height = std::min(area.height(), lines * lineHeight + 4 * kPadding);
    const QRect panel(area.center().x() - width / 2, area.center().y() - height / 2, width, height);
    painter.fillRect(panel, kPanel);
    painter.setPen(Qt::white);
    int y = panel.top() + 2 * kPadding;
    const int keyLeft = panel.left() + 2 * kPadding;
    const int textLeft = keyLeft + keyWidth + gap;
    for (const auto& [key, text] : rows) {
        painter.drawText(QRect(keyLeft, y, keyWidth, lineHeight), Qt::AlignLeft, key);
        painter.drawText(QRect(textLeft, y, panel.right() - textLeft, lineHeight), Qt::AlignLeft,
                         text);
        y += lineHeight;
    }
    painter.drawText(QRect(keyLeft, y + lineHeight, panel.width() - 4 * kPadding, lineHeight),
                     Qt::AlignLeft, footer);
    painter.restore();
}

}  // namespace qv
