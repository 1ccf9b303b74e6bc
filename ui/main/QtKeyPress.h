// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "review/KeyMap.h"

class QKeyEvent;

namespace qv {

// A toolkit key event as the key map names it.
KeyPress PressOf(const QKeyEvent& event);

}  // namespace qv
