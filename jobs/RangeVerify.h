// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "engine/RangeReport.h"
#include "jobs/JobObserver.h"
#include "jobs/RangeJob.h"
#include "jobs/RangeTally.h"

namespace qv {

// Decodes the range of a recording as verify decodes the whole of it: the pictures a
// full-speed run presents or the audio sections, each that is not shown or not whole a
// problem line "packet N (T ms): ..." as verify words it.
// With timing, a video recording's shown pictures are also summarised there.
RangeVerdict VerifyRange(const RangeJob& range, JobObserver& observer,
                         std::optional<TimingSummary>* timing = nullptr);

// The report of a range: DescribeRange, VerifyRange, the program (its name, e.g.
// "msdtool", and this version) and the time now. False with the reason when the recording
// cannot be read.
bool BuildRangeReport(const RangeJob& range, const std::string& programName, JobObserver& observer,
                      RangeReport& report, std::string& reason);

// The same for a range an export has just decoded: report holds DescribeRange's part
// (made beside the export's run), decoded what the export's run found; the files are
// checked here as BuildRangeReport checks them.
void CompleteRangeReport(const RangeJob& range, const std::string& programName,
                         JobObserver& observer, RangeTally& decoded, RangeReport& report);

}  // namespace qv
