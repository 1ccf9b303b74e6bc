/*
 * Draws a recording's marks over an ordinary horizontal slider. SetMarks replaces the whole set
 * and asks for a repaint; paintEvent lets QSlider draw itself first and then paints the marks on
 * top. Times become pixels in PositionOf, which asks the style for the groove and handle sizes, so
 * that a mark lines up with the handle.
 */
#include "ui/MarkedSlider.h"

#include <QPainter>
#include <QPolygon>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>

namespace qv {
namespace {

const QColor kInColour(0, 170, 60);
const QColor kOutColour(210, 40, 40);
const QColor kBookmarkColour(235, 150, 0);
constexpr int kBracketArm = 4;

// The sign of arm sets the way the arms point: Out passes a negative one, so its bracket opens to
// the left.
void PaintBracket(QPainter& painter, int x, int top, int bottom, int arm, const QColor& colour) {
    painter.setPen(QPen(colour, 2));
    painter.drawLine(x, top, x, bottom);
    painter.drawLine(x, top, x + arm, top);
    painter.drawLine(x, bottom, x + arm, bottom);
}

}  // namespace

MarkedSlider::MarkedSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

void MarkedSlider::SetMarks(Marks newMarks) {
    marks = std::move(newMarks);
    update();
}

int MarkedSlider::PositionOf(uint32_t ms) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // The handle's middle stays half a handle away from each groove end. With a groove from 0 to
    // 199, a handle 20 wide and 5000 of 10000 ms, span is 180 and the result 10 + int(90.5) = 100.
    const int span = std::max(0, groove.width() - handle.width());
    const double fraction =
        marks.durationMs == 0 ? 0.0 : std::min(1.0, static_cast<double>(ms) / marks.durationMs);
    return groove.left() + handle.width() / 2 + static_cast<int>(fraction * span + 0.5);
}

void MarkedSlider::paintEvent(QPaintEvent* event) {
    QSlider::paintEvent(event);
    // Without a length PositionOf would put every mark at the left end.
    if (marks.durationMs == 0) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int top = 2;
    const int bottom = height() - 3;
    if (marks.inMs && marks.outMs) {
        QColor band = kInColour;
        band.setAlpha(marks.looping ? 110 : 50);
        const int left = PositionOf(*marks.inMs);
        // The + 1 takes in Out's own pixel, so equal In and Out still give a band one pixel wide.
        painter.fillRect(QRect(left, top, PositionOf(*marks.outMs) - left + 1, bottom - top + 1),
                         band);
    }
    painter.setPen(QPen(kBookmarkColour, 2));
    for (const uint32_t ms : marks.bookmarkMs) {
        const int x = PositionOf(ms);
        painter.drawLine(x, top, x, top + 6);
        painter.drawLine(x, bottom - 6, x, bottom);
    }
    if (marks.inMs) {
        PaintBracket(painter, PositionOf(*marks.inMs), top, bottom, kBracketArm, kInColour);
    }
    if (marks.outMs) {
        PaintBracket(painter, PositionOf(*marks.outMs), top, bottom, -kBracketArm, kOutColour);
    }
}

}  // namespace qv
