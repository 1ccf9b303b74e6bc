// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>

namespace qv {

// The pace a run really reaches: recorded time shown per wall time, over the last two
// seconds of the pictures shown. A move (the recorded time going back, or jumping far ahead
// at once) starts the measure again, as a new rate does.
class PaceMeter {
  public:
    // The picture at recordedMs was shown at wallMs (a steady clock).
    void Shown(int64_t wallMs, uint32_t recordedMs);
    void Restart() { samples.clear(); }
    // Times the recorded pace; 0 until a second has been measured.
    double Reached() const;

  private:
    struct Sample {
        int64_t wallMs;
        uint32_t recordedMs;
    };
    std::deque<Sample> samples;
};

}  // namespace qv
