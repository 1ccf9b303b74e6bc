// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <span>
#include <vector>

#include "engine/Activity.h"

namespace qv {

// The thin band along the slider: per column of pixels the largest changed share of the
// pictures there, in one hue whose lightness goes from near white (nothing changed) to
// dark (the threshold and more several times over), so it reads without telling colours
// apart. The estimate is drawn paler until the measurement replaces it.
class ActivityStrip : public QWidget {
    Q_OBJECT

  public:
    explicit ActivityStrip(QWidget* parent);

    // The pictures over [0, durationMs]; inset pixels at each end stay outside the time
    // axis, as the slider keeps half its handle there.
    void SetActivity(std::span<const PictureActivity> pictures, bool measured, uint32_t durationMs);
    void SetThreshold(double thresholdPercent);
    void SetInset(int pixels);
    void Clear();
    bool Measured() const { return measured; }

  Q_SIGNALS:
    // Alt + wheel over the strip: steps up (positive) or down.
    void ThresholdSteps(int steps);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void Bin();
    QColor ColourOf(float share) const;

    std::vector<PictureActivity> pictures;
    std::vector<float> columns;
    uint32_t durationMs = 0;
    double threshold = kDefaultActivityThreshold;
    bool measured = false;
    int inset = 0;
    int wheelRemainder = 0;
};

}  // namespace qv
