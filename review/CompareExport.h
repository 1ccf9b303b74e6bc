// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jobs/CompareClock.h"
#include "jobs/JobObserver.h"
#include "video/SecurityCode.h"

namespace qv {

struct ComparePaneSource {
    std::string recording;
    SecurityCode code;
};

// A part of the shared clock, both ends included (the In and Out marks of a compare).
struct CompareRange {
    int64_t fromMs = 0;
    int64_t toMs = 0;
};

// Writes the aligned span of a compare (or the part of it in range) beside NAME (a path without
// extension): one y4m per pane (NAME.1.y4m ...; a frame for every instant at which some pane
// changes, the pane's picture of that instant or black), NAME.timestamps (the instants, in ms from
// the first, for all of them), NAME.csv (which picture each pane showed at each instant),
// NAME.report.txt (the compare and every recording's report) and NAME.sha256 over all of
// these. Every recording is read through Players of the export's own, so it may run on any
// thread. It counts the frames of all panes, then the pictures of each recording's verify;
// a cancel or failure leaves no file behind and is false, having said why.
bool ExportCompare(const CompareClock& clock, const std::vector<ComparePaneSource>& panes,
                   const std::string& name, JobObserver& observer,
                   std::optional<CompareRange> range = std::nullopt);

}  // namespace qv
