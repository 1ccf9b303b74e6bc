#include "util/TimeText.h"

#include <cstdio>

namespace qv {

std::string FormatTime(uint32_t ms) {
    const unsigned hours = ms / 3600000u;
    const unsigned minutes = (ms % 3600000u) / 60000u;
    const unsigned seconds = (ms % 60000u) / 1000u;
    const unsigned millis = ms % 1000u;
    char text[64];
    std::snprintf(text, sizeof text, "%02u時間%02u分%02u.%03u秒", hours, minutes, seconds, millis);
    return text;
}

}  // namespace qv
