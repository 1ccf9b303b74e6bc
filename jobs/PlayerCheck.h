// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include "engine/HeadlessHost.h"
#include "engine/Player.h"

namespace qv {

// A player opened on a recording only to learn what the window would make of it: it never
// runs, and a sound recording's player opens no sound device.
class PlayerCheck {
  public:
    PlayerCheck();

    // Opens the recording as the window does; false with the player's reason.
    bool Open(const std::string& path, std::string& reason);
    Player& Opened() { return *player; }

  private:
    HeadlessHost host;
    std::unique_ptr<Player> player;
};

// The reasons msdtool gives for a recording the player does not open, and for a time at
// which it starts no run.
std::string NotOpenedReason(const std::string& path);
std::string NoRunReason(const std::string& path, uint32_t startMs);

// The commands that decode sound take what the player plays: a sound recording that it
// opens and starts a run of at 0 ms. False with the reason.
bool OpenSoundAsThePlayerDoes(const std::string& path, std::string& reason);

}  // namespace qv
