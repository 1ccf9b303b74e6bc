// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/MarkedSlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOptionSlider>

namespace qv {

namespace {

// The toolkit's slider sets the position where clicked for the buttons this hint names,
// and pages for the others; it asks without naming itself, so each slider has a style of
// its own that knows which the press under way is.
class ClickStyle : public QProxyStyle {
  public:
    explicit ClickStyle(const MarkedSlider& slider) : slider(slider) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_Slider_AbsoluteSetButtons) {
            return slider.SetsWhereClicked() ? Qt::LeftButton : Qt::NoButton;
        }
        if (hint == SH_Slider_PageSetButtons) {
            return slider.SetsWhereClicked() ? Qt::NoButton : Qt::LeftButton;
        }
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }

  private:
    const MarkedSlider& slider;
};

}  // namespace

MarkedSlider::MarkedSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    auto* style = new ClickStyle(*this);
    style->setParent(this);
    setStyle(style);
}

void MarkedSlider::mousePressEvent(QMouseEvent* event) {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // On the handle a press starts a drag from where it is.
    setsWhereClicked = event->button() == Qt::LeftButton &&
                       !event->modifiers().testFlag(Qt::ShiftModifier) &&
                       !handle.contains(event->position().toPoint());
    QSlider::mousePressEvent(event);
    setsWhereClicked = false;
}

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
