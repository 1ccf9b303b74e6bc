// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSlider>

#include "ui/widgets/SliderMarks.h"

namespace qv {

// The position slider with the recording's marks drawn over its groove.
class MarkedSlider : public QSlider {
    Q_OBJECT

  public:
    explicit MarkedSlider(QWidget* parent);

    void SetMarks(SliderMarks marks);
    const SliderMarks& ShownMarks() const { return marks; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // The stretch the handle's middle travels, inset from the widget's edges.
    QRect Track() const;

    SliderMarks marks;
};

}  // namespace qv
