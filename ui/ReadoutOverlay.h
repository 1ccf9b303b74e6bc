#pragma once

#include <QRect>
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

// The key panel: every key and what it does, over the middle of area.
void PaintKeyPanel(QPainter& painter, const QRect& area,
                   const std::vector<std::pair<QString, QString>>& rows, const QString& footer);

}  // namespace qv
