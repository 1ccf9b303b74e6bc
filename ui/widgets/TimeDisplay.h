// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <string>

class QLabel;
class QSlider;

namespace qv {

// The time display's pattern in the window's language (fields as FormatTime's).
std::string TimePattern();
// A recorded time as the time display shows it: "00時間05分00.000秒", "00:05:00.000".
QString DisplayedTime(uint32_t ms);

// The position slider and the two time texts: the slider counts in steps of sliderScale
// milliseconds so that its range fits in 16 bits.
class TimeDisplay {
  public:
    TimeDisplay(QSlider& slider, QLabel& currentTime, QLabel& totalTime);

    // A recording was opened: its duration, the scale, the slider's range; back to 0.
    void SetTotalTime(uint32_t ms);
    // The time of the picture on screen, and the slider under it.
    void SetCurrentTime(uint32_t ms);
    uint32_t SliderPositionMs() const;
    // Milliseconds per slider step.
    uint32_t SliderScale() const { return sliderScale; }

  private:
    QSlider& slider;
    QLabel& currentTime;
    QLabel& totalTime;
    uint32_t sliderScale = 1;
};

}  // namespace qv
