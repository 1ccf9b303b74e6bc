// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "container/PictureTimeline.h"

namespace qv {

class Player;

// Shows any picture of a recording (by its index in file order) on an idle Player: by
// steps from the picture on screen, each of which decodes only what that picture depends
// on, after a seek when nothing is on screen. Called on the Player's own thread.
class PictureStepper {
  public:
    PictureStepper(Player& player, const PictureTimeline& timeline)
        : player(player), timeline(timeline) {}

    // False when the picture cannot be shown; nothing counts as on screen then.
    bool Show(size_t picture);
    // The screen was cleared.
    void Forget() { shown.reset(); }
    std::optional<size_t> Shown() const { return shown; }

  private:
    std::optional<size_t> PictureOfPacket(uint32_t packetIndex) const;

    Player& player;
    const PictureTimeline& timeline;
    std::optional<size_t> shown;
};

}  // namespace qv
