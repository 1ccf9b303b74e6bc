// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/ZoomView.h"

#include <algorithm>
#include <cmath>

namespace qv {

double ZoomView::Factor() const {
    return std::exp2(level / 2.0);
}

bool ZoomView::ZoomAt(int steps, double ax, double ay) {
    const int next = std::clamp(level + steps, 0, kMaxLevel);
    if (next == level) {
        return false;
    }
    ax = std::clamp(ax, 0.0, 1.0);
    ay = std::clamp(ay, 0.0, 1.0);
    // The picture point under the pointer, taken before the width changes. From level 0 to 2 at ax
    // 0.75: px is 0.75, the width becomes 0.5 and x becomes 0.375, which puts 0.75 under the
    // pointer again.
    const double px = view.x + ax * view.width;
    const double py = view.y + ay * view.height;
    level = next;
    view.width = 1.0 / Factor();
    view.height = view.width;
    view.x = px - ax * view.width;
    view.y = py - ay * view.height;
    Limit();
    return true;
}

void ZoomView::PanBy(double dx, double dy) {
    // Dragging to the right shows what lies to the left.
    view.x -= dx * view.width;
    view.y -= dy * view.height;
    Limit();
}

void ZoomView::Reset() {
    level = 0;
    view = ViewRect{};
}

void ZoomView::Limit() {
    // The width is at most 1, so the upper bound never falls below 0; at level 0 it pins x to 0.
    view.x = std::clamp(view.x, 0.0, 1.0 - view.width);
    view.y = std::clamp(view.y, 0.0, 1.0 - view.height);
}

}  // namespace qv
