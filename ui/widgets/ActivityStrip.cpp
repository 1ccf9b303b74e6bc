// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/ActivityStrip.h"

#include "review/ActivityBins.h"

#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace qv {
namespace {

// Draws activity as one vertical line per pixel column and turns Alt + wheel into threshold steps.
// The setters store their input; those that affect the columns go through Bin, which recomputes
// them from the pictures, the duration and the width, and then asks for a repaint. Painting only
// reads the columns and picks a colour for each. The strip does not change its own threshold on a
// wheel step: it emits ThresholdSteps and waits for SetThreshold.
constexpr int kHue = 215;
constexpr int kWheelStep = 120;
// Lightness of an unchanged column and of the darkest, and how pale the estimate stays.
constexpr int kLightest = 244;
constexpr int kDarkest = 40;
constexpr int kEstimateDarkest = 150;

}  // namespace

ActivityStrip::ActivityStrip(QWidget* parent) : QWidget(parent) {
    // Qt then skips erasing the background, so paintEvent has to fill the whole rectangle itself,
    // even with no pictures.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ActivityStrip::SetActivity(std::span<const PictureActivity> shown, bool isMeasured,
                                uint32_t duration) {
    // Copied, because later resizes bin the pictures again after the caller's span may be gone.
    pictures.assign(shown.begin(), shown.end());
    measured = isMeasured;
    durationMs = duration;
    Bin();
}

void ActivityStrip::SetThreshold(double thresholdPercent) {
    threshold = thresholdPercent;
    // A repaint is enough: the threshold changes the colours, not the columns.
    update();
}

void ActivityStrip::SetInset(int pixels) {
    inset = pixels;
    Bin();
}

void ActivityStrip::Clear() {
    pictures.clear();
    measured = false;
    durationMs = 0;
    Bin();
}

void ActivityStrip::Bin() {
    columns = BinActivity(pictures, durationMs, width() - 2 * inset);
    update();
}

// Darker with the share; a share of four thresholds or more is the darkest.
QColor ActivityStrip::ColourOf(float share) const {
    // The floor of 1 keeps a threshold of 0 from dividing by zero. With threshold 5 full is 20: a
    // share of 5 gives level sqrt(0.25) = 0.5, so lightness 244 - 102 = 142 when measured and 244
    // - 47 = 197 for the estimate.
    const double full = std::max(4 * threshold, 1.0);
    const double level = std::sqrt(std::min(1.0, share / full));
    const int darkest = measured ? kDarkest : kEstimateDarkest;
    const int lightness = kLightest - static_cast<int>(std::lround(level * (kLightest - darkest)));
    return QColor::fromHsl(kHue, measured ? 170 : 90, lightness);
}

void ActivityStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (pictures.empty()) {
        return;
    }
    for (size_t column = 0; column < columns.size(); ++column) {
        painter.setPen(ColourOf(columns[column]));
        const int x = inset + static_cast<int>(column);
        painter.drawLine(x, 0, x, height() - 1);
    }
}

void ActivityStrip::resizeEvent(QResizeEvent*) {
    Bin();
}

void ActivityStrip::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::AltModifier)) {
        event->ignore();
        return;
    }
    // With Alt held some platforms turn the wheel sideways.
    const QPoint delta = event->angleDelta();
    // Fine-grained wheels send less than a step at a time, so the rest is carried over: three
    // events of 50 make 150, which is one step with 30 left. Division truncates toward zero, so
    // -150 gives -1 and leaves -30.
    wheelRemainder += delta.y() != 0 ? delta.y() : delta.x();
    const int steps = wheelRemainder / kWheelStep;
    wheelRemainder -= steps * kWheelStep;
    if (steps != 0) {
        Q_EMIT ThresholdSteps(steps);
    }
    // Accepted even when no full step came together, so the parent does not scroll on the same
    // event.
    event->accept();
}

}  // namespace qv
