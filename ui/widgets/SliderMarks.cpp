// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/SliderMarks.h"

#include <QColor>
#include <QPainter>
#include <algorithm>

namespace qv {
namespace {

// Paints in and out points, bookmarks and the stretch between the points over a horizontal track.
// TrackPosition maps every time to a pixel, so marks and position line up on the slider and on the
// strip alike. The painting changes the painter's pen and does not put it back.
const QColor kInColour(0, 170, 60);
const QColor kOutColour(210, 40, 40);
const QColor kBookmarkColour(235, 150, 0);
constexpr int kBracketArm = 4;
constexpr int kTickLength = 6;
constexpr int kStripHeight = 14;
constexpr int kStripMargin = 8;

void PaintBracket(QPainter& painter, int x, int top, int bottom, int arm, const QColor& colour) {
    painter.setPen(QPen(colour, 2));
    painter.drawLine(x, top, x, bottom);
    painter.drawLine(x, top, x + arm, top);
    painter.drawLine(x, bottom, x + arm, bottom);
}

}  // namespace

// Times past the end stop at the last pixel, and a duration of 0 gives the left edge. With left 10
// and width 101, 2500 of 10000 ms gives 10 + 25 = 35, and the end gives 110.
int TrackPosition(const QRect& track, const SliderMarks& marks, uint32_t ms) {
    const double fraction =
        marks.durationMs == 0 ? 0.0 : std::min(1.0, static_cast<double>(ms) / marks.durationMs);
    return track.left() + static_cast<int>(fraction * std::max(0, track.width() - 1) + 0.5);
}

void PaintSliderMarks(QPainter& painter, const QRect& track, const SliderMarks& marks) {
    if (marks.durationMs == 0) {
        return;
    }
    const int top = track.top();
    const int bottom = track.bottom();
    if (marks.inMs && marks.outMs) {
        QColor band = kInColour;
        // The band is denser while the stretch is looping.
        band.setAlpha(marks.looping ? 110 : 50);
        const int left = TrackPosition(track, marks, *marks.inMs);
        const int right = TrackPosition(track, marks, *marks.outMs);
        painter.fillRect(QRect(left, top, right - left + 1, bottom - top + 1), band);
    }
    painter.setPen(QPen(kBookmarkColour, 2));
    // On a low track the ticks shrink to half its height: 8 pixels give 4 instead of 6.
    const int tick = std::min(kTickLength, track.height() / 2);
    for (const uint32_t ms : marks.bookmarkMs) {
        const int x = TrackPosition(track, marks, ms);
        painter.drawLine(x, top, x, top + tick);
        painter.drawLine(x, bottom - tick, x, bottom);
    }
    // The brackets come after the bookmarks, so that a bookmark at the same time does not cover
    // them.
    if (marks.inMs) {
        PaintBracket(painter, TrackPosition(track, marks, *marks.inMs), top, bottom, kBracketArm,
                     kInColour);
    }
    if (marks.outMs) {
        // The negative arm turns the bracket to the left, towards the stretch it closes.
        PaintBracket(painter, TrackPosition(track, marks, *marks.outMs), top, bottom, -kBracketArm,
                     kOutColour);
    }
}

void PaintMarkStrip(QPainter& painter, const QRect& area, const SliderMarks& marks,
                    uint32_t positionMs) {
    const QRect track(area.left() + kStripMargin, area.top() + kStripMargin,
                      area.width() - 2 * kStripMargin, kStripHeight);
    painter.fillRect(track.adjusted(-3, -3, 3, 3), QColor(0, 0, 0, 140));
    const int middle = track.center().y();
    painter.setPen(QPen(QColor(200, 200, 200), 2));
    painter.drawLine(track.left(), middle, track.right(), middle);
    // Without a duration this paints nothing, and the position line below stands at the left end.
    PaintSliderMarks(painter, track, marks);
    const int x = TrackPosition(track, marks, positionMs);
    painter.setPen(QPen(Qt::white, 3));
    painter.drawLine(x, track.top() + 2, x, track.bottom() - 2);
}

}  // namespace qv
