// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace qv {

// Private messages posted to the dialog (wParam is always 0).
constexpr uint32_t UM_FINISH_INIT = 1025;
constexpr uint32_t UM_RUN_FINISHED = 1026;
constexpr uint32_t UM_RUN_STOPPED = 1027;
constexpr uint32_t UM_REFRESH = 1028;
constexpr uint32_t UM_FRAME_TIME = 1029;
constexpr uint32_t UM_NO_PICTURE = 1030;

}  // namespace qv
