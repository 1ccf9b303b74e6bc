// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Activity.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "presentation/BlockDifference.h"

namespace qv {

// Measures how much each shown picture differs from the one shown before, and gathers the active
// ones into stretches in a single pass. Measure fills the activity entries in picture order, and
// FindStretches then reads them. A still picture only notes when the stillness began; the next
// active picture decides whether the open stretch goes on. With 2000 ms bridged, stillness from
// 1000 to 2999 continues it, while 3000 starts a new one.
std::vector<ActivityStretch> FindStretches(std::span<const PictureActivity> pictures,
                                           double thresholdPercent, int32_t bridgedStillMs) {
    std::vector<ActivityStretch> stretches;
    bool open = false;
    // While a stretch is open: the time of its first still picture since the last active.
    std::optional<int64_t> stillSince;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const PictureActivity& picture = pictures[i];
        if (!picture.shown) {
            continue;
        }
        if (picture.changedPercent <= thresholdPercent) {
            if (open && !stillSince) {
                stillSince = picture.timeMs;
            }
            continue;
        }
        if (open && stillSince) {
            // Recorded time that runs back counts as a long stillness.
            const int64_t still = int64_t{picture.timeMs} - *stillSince;
            open = still >= 0 && still < bridgedStillMs;
        }
        // Each active picture ends the stillness, so separate short pauses are not added together.
        stillSince.reset();
        if (!open) {
            stretches.push_back({i, i, i});
            open = true;
        }
        ActivityStretch& stretch = stretches.back();
        stretch.last = i;
        // Strictly greater, so of equal peaks the earliest stays.
        if (picture.changedPercent > pictures[stretch.peak].changedPercent) {
            stretch.peak = i;
        }
    }
    return stretches;
}

// Allocated once at the largest size, so a change of picture size needs no new buffer.
ActivityMeter::ActivityMeter() : previous(new uint8_t[FrameSlot::kLumaCapacity]()) {}

// The luma rows of a source lie one width apart.
void ActivityMeter::Measure(const SourcePicture& picture, PictureActivity& activity) {
    const PictureView& slot = picture.planes;
    // The 64-bit product bounds the copy below to the buffer. A picture rejected here leaves the
    // kept luma alone, so the next one is compared with the last shown.
    activity.shown = picture.shown && slot.width > 0 && slot.height > 0 &&
                     int64_t{slot.width} * slot.height <= FrameSlot::kLumaCapacity;
    activity.changedPercent = 0;
    activity.meanDifference = 0;
    if (!activity.shown) {
        return;
    }
    // Blocks of different sizes cannot be compared; meanDifference stays 0 here.
    if (havePrevious && (slot.width != previousWidth || slot.height != previousHeight)) {
        activity.changedPercent = 100;
    } else if (havePrevious) {
        const BlockDifference difference =
            CompareLuma(previous.get(), slot.y, slot.width, slot.height, kChangedBlockMean);
        activity.changedPercent =
            static_cast<float>(100.0 * difference.changedBlocks / difference.blocks);
        activity.meanDifference = static_cast<float>(static_cast<double>(difference.absoluteSum) /
                                                     (int64_t{slot.width} * slot.height));
    }
    std::memcpy(previous.get(), slot.y, static_cast<size_t>(slot.width) * slot.height);
    previousWidth = slot.width;
    previousHeight = slot.height;
    havePrevious = true;
}

}  // namespace qv
