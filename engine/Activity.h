// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "container/CaptureTime.h"
#include "engine/PictureSource.h"
#include "presentation/FrameRing.h"

namespace qv {

// A 16 x 16 luma block has changed when its mean absolute difference from the picture
// shown before is above this: coding noise of an unchanged scene stays below it.
inline constexpr uint32_t kChangedBlockMean = 8;
// Pictures with more than this share of changed blocks (in percent) are active unless
// the user sets another threshold: low enough that a small object moving counts (a 64 x 64
// square moving in 640 x 480 changes 8 to 20 of its 1,200 blocks), while an unchanged
// scene changes none.
inline constexpr double kDefaultActivityThreshold = 0.25;
// A stretch goes on over still pictures shorter than this (recorded time, from the first
// still picture to the next active one): something that stops for a moment is still the
// same movement.
inline constexpr int32_t kBridgedStillMs = 2000;

// How much of one presented picture changed from the picture shown before it.
struct PictureActivity {
    uint32_t packetIndex = 0;
    int32_t timeMs = 0;
    CaptureStamp capture;
    bool shown = false;
    // Percent of the blocks that changed (0 to 100).
    float changedPercent = 0;
    // Mean absolute luma difference over the whole picture (0 to 255).
    float meanDifference = 0;
};

// A run of consecutive active pictures, as indices into the list it was found in.
struct ActivityStretch {
    size_t first = 0;
    size_t last = 0;
    size_t peak = 0;
};

// Pictures whose changed share is above thresholdPercent, gathered into stretches, which
// go on over still pictures that last less than bridgedStillMs (0: a still picture ends
// a stretch). Pictures not shown neither end a stretch nor begin one. A stretch runs from
// its first active picture to its last.
std::vector<ActivityStretch> FindStretches(std::span<const PictureActivity> pictures,
                                           double thresholdPercent,
                                           int32_t bridgedStillMs = kBridgedStillMs);

// Measures the pictures of one run in order: keeps the luma of the picture shown last.
class ActivityMeter {
  public:
    ActivityMeter();

    // Forgets the picture before: the next one shown counts as unchanged.
    void Restart() { havePrevious = false; }
    // Fills shown, changedPercent and meanDifference for the picture and keeps its luma when
    // it is shown. A picture of another size than the one before counts as changed whole.
    void Measure(const SourcePicture& picture, PictureActivity& activity);

  private:
    std::unique_ptr<uint8_t[]> previous;
    int32_t previousWidth = 0;
    int32_t previousHeight = 0;
    bool havePrevious = false;
};

}  // namespace qv
