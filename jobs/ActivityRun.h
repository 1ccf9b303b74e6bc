// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "engine/Activity.h"
#include "jobs/JobObserver.h"
#include "jobs/PictureRun.h"
#include "video/SecurityCode.h"

namespace qv {

// The activity of every picture a full-speed run of the recording presents, measured on
// `jobs` workers against the picture one run shows before it, with capture times from the
// packet walk. kFinished when every picture was measured; a recording that cannot be run
// gives kNotStarted with the reason; other ends have been said to the observer, and
// pictures then holds what was measured.
PictureRun::End MeasureActivity(const std::string& path, const SecurityCode& code, int jobs,
                                JobObserver& observer, std::vector<PictureActivity>& pictures,
                                std::string& reason);

}  // namespace qv
