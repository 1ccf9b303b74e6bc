// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class QPainter;

namespace qv {

// The pixel size of the readouts' font for a picture area: small but legible in M, a little
// larger in full screen.
int ReadoutPixelSize(const QRect& area);

// The readout lines on a translucent band along the bottom of area.
void PaintReadoutBand(QPainter& painter, const QRect& area, const QStringList& lines);

// How the key panel is laid out in an area: the largest font, down to the smallest legible
// one, at which every row and the footer fit, in one column or, where one column is too
// tall (in M), two.
struct KeyPanelLayout {
    static constexpr int kMostColumns = 2;
    int pixelSize = 0;
    int columns = 1;
    int rowsPerColumn = 0;
    // Of each column.
    int keyWidth[kMostColumns] = {};
    int textWidth[kMostColumns] = {};
    int lineHeight = 0;
    QSize size;
    bool fits = false;
};
KeyPanelLayout LayOutKeyPanel(const QFont& base, const QRect& area,
                              const std::vector<std::pair<QString, QString>>& rows,
                              const QString& footer);

// The key panel: every key and what it does, over the middle of area.
void PaintKeyPanel(QPainter& painter, const QRect& area,
                   const std::vector<std::pair<QString, QString>>& rows, const QString& footer);

}  // namespace qv
