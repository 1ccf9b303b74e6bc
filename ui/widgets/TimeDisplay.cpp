// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/TimeDisplay.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>

#include "util/TimeText.h"

namespace qv {
namespace {

// The slider steps per total duration: each bound is 32767 times its scale.
uint32_t SliderScaleFor(uint32_t totalMs) {
    uint32_t scale = 1;
    while (scale < 100000 && totalMs >= 32767u * scale) {
        scale *= 10;
    }
    return scale;
}

// A click beside the thumb moves it by ten seconds, or a tenth of a shorter recording.
int PageStepFor(uint32_t totalMs, uint32_t scale) {
    return static_cast<int>(std::max<uint32_t>(1, std::min<uint32_t>(10000, totalMs / 10) / scale));
}

// The source of the translated pattern is the display's own.
constexpr const char* kTimePatternSource = QT_TRANSLATE_NOOP("TimeDisplay", "%1時間%2分%3.%4秒");
static_assert(std::string_view(kTimePatternSource) == kTimePattern);

}  // namespace

std::string TimePattern() {
    return QCoreApplication::translate("TimeDisplay", kTimePatternSource).toStdString();
}

QString DisplayedTime(uint32_t ms) {
    return QString::fromStdString(FormatTime(ms, TimePattern()));
}

TimeDisplay::TimeDisplay(QSlider& slider, QLabel& currentTime, QLabel& totalTime)
    : slider(slider), currentTime(currentTime), totalTime(totalTime) {}

void TimeDisplay::SetTotalTime(uint32_t ms) {
    totalTime.setText(DisplayedTime(ms));
    sliderScale = SliderScaleFor(ms);
    slider.setRange(0, static_cast<uint16_t>(ms / sliderScale));
    slider.setPageStep(PageStepFor(ms, sliderScale));
    slider.setValue(0);
}

void TimeDisplay::SetCurrentTime(uint32_t ms) {
    currentTime.setText(DisplayedTime(ms));
    // Under a held thumb a new value also moves the thumb, which Qt reports as a drag:
    // the time of a picture would show the picture again, or an older one.
    const QSignalBlocker blocker(slider);
    slider.setValue(static_cast<int>(ms / sliderScale));
}

uint32_t TimeDisplay::SliderPositionMs() const {
    return static_cast<uint32_t>(slider.value()) * sliderScale;
}

}  // namespace qv
