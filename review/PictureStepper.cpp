// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/PictureStepper.h"

#include <algorithm>

#include "engine/Player.h"

namespace qv {

// Brings a picture onto the screen by stepping the player from the one shown, so shown must match
// what is on screen. With nothing shown, a seek to the picture's time gives a starting picture,
// and steps cover what distance is left.
bool PictureStepper::Show(size_t picture) {
    const std::vector<PictureTimeline::Picture>& pictures = timeline.Pictures();
    if (picture >= pictures.size()) {
        return false;
    }
    if (shown == picture) {
        return true;
    }
    if (!shown) {
        if (player.SeekToTime(pictures[picture].timeMs) == 0) {
            return false;
        }
        shown = PictureOfPacket(player.PresentingPacket());
        if (!shown) {
            return false;
        }
    }
    const int64_t delta = static_cast<int64_t>(picture) - static_cast<int64_t>(*shown);
    const int stepped = delta > 0   ? player.StepForward(static_cast<int32_t>(delta))
                        : delta < 0 ? player.StepBack(static_cast<int32_t>(-delta))
                                    : 1;
    // After a failed step the picture on screen is not known; forgetting it makes the next Show
    // seek first.
    shown = stepped ? std::optional<size_t>(picture) : std::nullopt;
    return stepped != 0;
}

std::optional<size_t> PictureStepper::PictureOfPacket(uint32_t packetIndex) const {
    const std::vector<PictureTimeline::Picture>& pictures = timeline.Pictures();
    // The binary search needs ascending packet indices; a packet that is no picture gives nullopt.
    const auto found = std::lower_bound(
        pictures.begin(), pictures.end(), packetIndex,
        [](const PictureTimeline::Picture& p, uint32_t index) { return p.packetIndex < index; });
    if (found == pictures.end() || found->packetIndex != packetIndex) {
        return std::nullopt;
    }
    return static_cast<size_t>(found - pictures.begin());
}

}  // namespace qv
