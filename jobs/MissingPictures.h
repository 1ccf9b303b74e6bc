// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/Player.h"
#include "jobs/JobObserver.h"

namespace qv {

// The pictures an export's run presented but could not show, by reason: an export that
// lacks them stands for the recording only when the user allows it.
class MissingPictures {
  public:
    // Each presented picture, once; outcome is the player's for it.
    void Count(int32_t noPicture, PictureOutcome outcome);

    uint64_t Missing() const { return missing; }
    // e.g. "3 of 25 pictures not shown: 3 coded under another security code (...)".
    std::string Text() const;

  private:
    uint64_t presented = 0;
    uint64_t missing = 0;
    std::array<uint64_t, 5> byOutcome{};
};

// How the failure for pictures not shown ends its line: the window offers to export anyway
// where it meets it.
inline constexpr const char* kMissingAdvice =
    "; nothing written (--allow-missing exports them as they are)";

// Pictures the run could not show: said, and a failure unless allowMissing.
bool AcceptMissing(const MissingPictures& missing, bool allowMissing, JobObserver& observer);

}  // namespace qv
