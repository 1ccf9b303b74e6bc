#pragma once

#include <cstdint>
#include <string>

namespace qv {

// The time display: "HH時間MM分SS.mmm秒" (UTF-8); hours are not limited to two digits.
std::string FormatTime(uint32_t ms);

}  // namespace qv
