// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jobs/ComparePlacement.h"

namespace qv {

// The shared clock of a compare: the instant shown (milliseconds since 1970) and, for every
// pane, the last picture placed at or before it once the pane's offset is added. A step of
// one pane shows its next picture in clock order (pictures at the same instant one by one)
// and moves the clock there; a step of all moves to the next instant at which any pane
// changes. One thread at a time: the window's, or the export's that holds its own.
class CompareClock {
  public:
    struct Span {
        int64_t firstMs = 0;
        int64_t endMs = 0;
        bool empty = true;
    };
    enum class Showing { kPicture, kBeforeFirst, kAfterLast, kNoPictures };
    struct View {
        Showing showing = Showing::kNoPictures;
        // Index in the pane's Pictures(), for kPicture.
        size_t picture = 0;
    };

    void AddPane(ComparePlacement placement);
    size_t PaneCount() const { return panes.size(); }
    const ComparePlacement& Placement(size_t pane) const { return panes[pane].placement; }

    void SetOffset(size_t pane, int64_t offsetMs);
    int64_t Offset(size_t pane) const { return panes[pane].offsetMs; }

    // From the first picture of any pane to the end of the last, offsets included.
    Span Union() const;
    int64_t Now() const { return nowMs; }
    void SetTime(int64_t clockMs);
    View ViewOf(size_t pane) const;

    // False (nothing changes) when the pane has no picture that way.
    bool StepPane(size_t pane, int direction);
    bool StepAll(int direction);
    // The pane's last picture at or before a recorded time; false when it has none.
    bool GoToRecordedTime(size_t pane, uint32_t timeMs);
    // A picture of the pane (index in its Pictures()), the clock moved to it.
    bool ShowPicture(size_t pane, size_t picture);

    // The instants at which some pane changes what it shows, after or before clockMs.
    std::optional<int64_t> NextChange(int64_t clockMs) const;
    std::optional<int64_t> PreviousChange(int64_t clockMs) const;

  private:
    struct Pane {
        ComparePlacement placement;
        int64_t offsetMs = 0;
        // A stepped-to picture, kept while the clock stays where the step put it.
        std::optional<size_t> pinnedRank;
    };
    std::optional<size_t> RankShown(const Pane& pane) const;
    void ShowRank(size_t pane, size_t rank);

    std::vector<Pane> panes;
    int64_t nowMs = 0;
};

// "2026-03-01 10:00:05.400": an instant of the shared clock.
std::string InstantText(int64_t clockMs);

}  // namespace qv
