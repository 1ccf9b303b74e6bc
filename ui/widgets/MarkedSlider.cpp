// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/MarkedSlider.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace qv {

MarkedSlider::MarkedSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

void MarkedSlider::SetMarks(SliderMarks newMarks) {
    marks = std::move(newMarks);
    update();
}

QRect MarkedSlider::Track() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const int half = handle.width() / 2;
    return QRect(groove.left() + half, 2, groove.width() - 2 * half, height() - 4);
}

void MarkedSlider::paintEvent(QPaintEvent* event) {
    QSlider::paintEvent(event);
    QPainter painter(this);
    PaintSliderMarks(painter, Track(), marks);
}

}  // namespace qv
