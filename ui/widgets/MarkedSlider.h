// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSlider>

#include "ui/widgets/SliderMarks.h"

namespace qv {

// The position slider with the recording's marks drawn over its groove. A click in the
// groove puts the handle there and goes on as a drag of it (as media players do);
// Shift+click moves it by a page towards the click, as a plain slider does.
class MarkedSlider : public QSlider {
    Q_OBJECT

  public:
    explicit MarkedSlider(QWidget* parent);

    void SetMarks(SliderMarks marks);
    const SliderMarks& ShownMarks() const { return marks; }
    // The press under way puts the handle where it was clicked.
    bool SetsWhereClicked() const { return setsWhereClicked; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    // The stretch the handle's middle travels, inset from the widget's edges.
    QRect Track() const;

    SliderMarks marks;
    bool setsWhereClicked = false;
};

}  // namespace qv
