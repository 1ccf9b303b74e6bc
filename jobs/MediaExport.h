// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "jobs/JobObserver.h"
#include "jobs/RangeExport.h"
#include "jobs/RangeTally.h"

namespace qv {

// Writes the range as an MP4 or MKV film (request.kind): every shown picture at its
// recorded time from the first one's, a subtitle cue per picture with its capture time,
// number and recorded time, and the container's metadata. written gets the files made,
// handling the lines the report adds on how pictures and sound went in; a tally, when
// given, what the run found for the report. False, leaving nothing, after a failure said
// to the observer.
bool ExportMedia(const ExportRequest& request, const std::string& programName,
                 JobObserver& observer, std::vector<std::string>& written,
                 std::vector<std::string>& handling, RangeTally* tally = nullptr);

}  // namespace qv
