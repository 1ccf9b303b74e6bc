// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

#include "review/ZoomView.h"

class QImage;
class QPainter;

namespace qv {

// Where the overview of a zoomed picture goes: a fifth of the area's width in its top
// right corner, with the area's proportions.
QRect ZoomOverviewBox(const QRect& area);

// The whole picture small in that box (as decoded), with a frame around the part that is shown.
void PaintZoomOverview(QPainter& painter, const QRect& area, const QImage& picture,
                       const ViewRect& view);

}  // namespace qv
