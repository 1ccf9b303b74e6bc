// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <cstdint>
#include <optional>
#include <vector>

class QPainter;

namespace qv {

// The marks of a recording as a position track shows them, in recorded milliseconds.
struct SliderMarks {
    uint32_t durationMs = 0;  // the track's whole length
    std::optional<uint32_t> inMs;
    std::optional<uint32_t> outMs;
    std::vector<uint32_t> bookmarkMs;
    bool looping = false;

    bool Any() const { return inMs || outMs || !bookmarkMs.empty(); }
};

// Where ms lies along track (its left edge is 0 ms, its right edge the duration).
int TrackPosition(const QRect& track, const SliderMarks& marks, uint32_t ms);

// Over track: the In to Out range as a band (stronger while it loops), In and Out as
// brackets, bookmarks as ticks at both edges.
void PaintSliderMarks(QPainter& painter, const QRect& track, const SliderMarks& marks);

// The full-screen form, a thin track along the top of area with the shown position.
void PaintMarkStrip(QPainter& painter, const QRect& area, const SliderMarks& marks,
                    uint32_t positionMs);

}  // namespace qv
