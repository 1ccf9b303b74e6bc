// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "jobs/JobObserver.h"
#include "jobs/VerifyReport.h"
#include "video/SecurityCode.h"

namespace qv {

// Checks a whole recording and its companions: the header, every setup and main packet,
// every hdp and ktp record against the packets, then every picture a full-speed run
// presents or every audio section, decoded under code on `jobs` workers. Each problem
// goes to the report, which is finished here. True when the recording is sound. A
// recording that cannot be opened is said to the observer and reported unreadable.
bool VerifyRecording(const std::string& path, const SecurityCode& code, int jobs,
                     JobObserver& observer, VerifyReport& report);

// The same checks without decoding anything: the header, the packets, the companions and
// the times a run can start at (on `jobs` threads).
bool CheckRecordingFiles(const std::string& path, int jobs, JobObserver& observer,
                         VerifyReport& report);

}  // namespace qv
