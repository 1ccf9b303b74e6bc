// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/ActivityBins.h"

#include <algorithm>

namespace qv {
namespace {

// Reduces per-picture activity figures to one peak per column of a time axis, and hides pictures
// that cannot be placed on it. Both functions apply this one test, so for the same duration the
// pictures HideImpossiblePictures leaves shown are the ones BinActivity counts.
bool Drawable(const PictureActivity& picture, uint32_t durationMs) {
    return picture.shown && picture.timeMs >= 0 &&
           static_cast<uint32_t>(picture.timeMs) <= durationMs && picture.changedPercent >= 0 &&
           picture.changedPercent <= 100;  // false for NaN
}

}  // namespace

std::vector<float> BinActivity(std::span<const PictureActivity> pictures, uint32_t durationMs,
                               int columns) {
    const size_t span = static_cast<size_t>(std::max(1, columns));
    std::vector<float> bins(span, 0);
    // At least 1, so a recording of length 0 does not divide by zero; its drawable pictures are at
    // time 0 and land in column 0.
    const uint64_t duration = std::max<uint32_t>(durationMs, 1);
    for (const PictureActivity& picture : pictures) {
        if (!Drawable(picture, durationMs)) {
            continue;
        }
        // In integers: time <= duration keeps the product within 64 bits and the column
        // within the span.
        const uint64_t column = static_cast<uint64_t>(picture.timeMs) * span / duration;
        // A picture at the very end computes a column one too far: with 100 columns over 1000 ms,
        // 995 gives 99 but 1000 gives 100, which is brought back to 99.
        float& value = bins[std::min<uint64_t>(span - 1, column)];
        value = std::max(value, picture.changedPercent);
    }
    return bins;
}

size_t HideImpossiblePictures(std::vector<PictureActivity>& pictures, uint32_t durationMs) {
    size_t hidden = 0;
    for (PictureActivity& picture : pictures) {
        if (picture.shown && !Drawable(picture, durationMs)) {
            picture.shown = false;
            picture.changedPercent = 0;
            ++hidden;
        }
    }
    return hidden;
}

}  // namespace qv
