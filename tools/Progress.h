// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace qv::tool {

// A one-line progress bar on stderr (done of total, rate per second), drawn only when
// stderr is a terminal; silent otherwise. Redrawn at most five times a second.
class Progress {
  public:
    // unit names what is counted, e.g. "pictures".
    Progress(const char* unit, uint64_t total);
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    // Draws the last count and ends the line.
    ~Progress();

    void Update(uint64_t done);

  private:
    void Draw();

    const char* unit;
    uint64_t total;
    uint64_t done = 0;
    bool drawing;
    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::time_point nextDraw;
};

}  // namespace qv::tool
