// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzed activity figures as companions and sidecars may hand them to the window: any
// times, shares (NaN and infinities included) and shown flags over any length and width of
// the strip. Every column drawn lies inside the strip and holds a share from 0 to 100, and
// the stretches only ever name pictures that are left shown.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "review/ActivityBins.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qv;
    fuzz::InputCursor cursor({data, size});
    const uint32_t durationMs = cursor.U32();
    const int columns = static_cast<int16_t>(cursor.U16());
    std::vector<PictureActivity> pictures;
    while (!cursor.AtEnd() && pictures.size() < 4096) {
        PictureActivity& picture = pictures.emplace_back();
        picture.packetIndex = static_cast<uint32_t>(pictures.size());
        picture.timeMs = static_cast<int32_t>(cursor.U32());
        const uint32_t bits = cursor.U32();
        std::memcpy(&picture.changedPercent, &bits, sizeof bits);
        picture.shown = (cursor.U8() & 1) != 0;
    }
    const std::vector<float> bins = BinActivity(pictures, durationMs, columns);
    if (bins.size() != static_cast<size_t>(columns > 0 ? columns : 1)) {
        std::abort();
    }
    for (const float value : bins) {
        if (!(value >= 0 && value <= 100)) {
            std::abort();
        }
    }
    HideImpossiblePictures(pictures, durationMs);
    for (const ActivityStretch& stretch : FindStretches(pictures, 1.0)) {
        if (stretch.last >= pictures.size() || !pictures[stretch.first].shown ||
            !pictures[stretch.peak].shown ||
            static_cast<uint32_t>(pictures[stretch.peak].timeMs) > durationMs) {
            std::abort();
        }
    }
    return 0;
}
