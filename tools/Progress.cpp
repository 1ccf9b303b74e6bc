// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/Progress.h"

#include <unistd.h>

#include <algorithm>
#include <string>

namespace qv::tool {
namespace {

// Draws a progress bar over itself on one stderr line while a count grows. Update stores each
// count but redraws only when stderr is a terminal and nextDraw has passed; nextDraw begins at the
// construction time, so the first count is drawn at once. The destructor draws once more whatever
// the time, so a last count that came too soon still shows.
constexpr int kBarCells = 30;
constexpr auto kRedrawInterval = std::chrono::milliseconds(200);

}  // namespace

Progress::Progress(const char* unit, uint64_t total)
    : unit(unit),
      total(total),
      drawing(isatty(STDERR_FILENO) != 0),
      started(std::chrono::steady_clock::now()),
      nextDraw(started) {}

Progress::~Progress() {
    if (drawing) {
        Draw();
        std::fputc('\n', stderr);
    }
}

void Progress::Update(uint64_t count) {
    done = count;
    if (!drawing || std::chrono::steady_clock::now() < nextDraw) {
        return;
    }
    Draw();
    nextDraw = std::chrono::steady_clock::now() + kRedrawInterval;
}

void Progress::Draw() {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const uint64_t shown = std::min(done, total);
    // A count past total is capped for the bar only: 50 of 200 fills 50 * 30 / 200 = 7 cells. A
    // zero total would divide by zero, so it shows a full bar.
    const int filled = total > 0 ? static_cast<int>(shown * kBarCells / total) : kBarCells;
    const std::string bar = std::string(static_cast<size_t>(filled), '#') +
                            std::string(static_cast<size_t>(kBarCells - filled), '.');
    std::fprintf(stderr, "\r[%s] %llu/%llu %s, %.1f/s ", bar.c_str(),
                 static_cast<unsigned long long>(done), static_cast<unsigned long long>(total),
                 unit, seconds > 0 ? static_cast<double>(done) / seconds : 0.0);
    std::fflush(stderr);
}

}  // namespace qv::tool
