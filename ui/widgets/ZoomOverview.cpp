// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/ZoomOverview.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// Draws a small copy of the zoomed picture in a corner of the area and frames the part on screen.
// The painter asks the box function for the place, so both agree on it. An empty box or a null
// picture draws nothing.
constexpr int kMargin = 6;
constexpr int kMinimumWidth = 48;

}  // namespace

QRect ZoomOverviewBox(const QRect& area) {
    const int width = std::max(area.width() / 5, kMinimumWidth);
    // Multiplied before dividing to keep the proportion: a 1920x1080 area gives 384x216. A width
    // of 0 would divide by zero.
    const int height = area.width() > 0 ? width * area.height() / area.width() : 0;
    return {area.right() + 1 - kMargin - width, area.top() + kMargin, width, height};
}

void PaintZoomOverview(QPainter& painter, const QRect& area, const QImage& picture,
                       const ViewRect& view) {
    const QRect box = ZoomOverviewBox(area);
    if (box.isEmpty() || picture.isNull()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(box, picture);
    painter.setPen(QPen(QColor(0, 0, 0), 1));
    // A one-pixel outline just outside the picture, covering none of it.
    painter.drawRect(box.adjusted(-1, -1, 0, 0));
    const QRect shown(box.left() + static_cast<int>(std::lround(view.x * box.width())),
                      box.top() + static_cast<int>(std::lround(view.y * box.height())),
                      std::max(2, static_cast<int>(std::lround(view.width * box.width()))),
                      std::max(2, static_cast<int>(std::lround(view.height * box.height()))));
    painter.setPen(QPen(QColor(255, 220, 0), 1));
    painter.drawRect(shown.adjusted(0, 0, -1, -1));
    painter.restore();
}

}  // namespace qv
