// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "container/MsdHeader.h"
#include "engine/PictureSource.h"
#include "engine/TimingSummary.h"
#include "jobs/JobObserver.h"
#include "jobs/RangeJob.h"

namespace qv {

// The SHA-256 of a shown picture's size and planes: equal only for the same picture.
std::string PictureDigest(const PictureView& picture);

// Gives each sample the capture time of its packet, from one walk over the headers.
void AttachCaptureSeconds(const std::string& path, const MsdHeader& header,
                          std::vector<TimingSample>& samples);

// Runs the range at full speed and summarises the timing of the pictures it shows; false
// with a reason when the recording cannot be run (an audio recording, say).
bool MeasureTiming(const RangeJob& range, double gapFactor, JobObserver& observer,
                   TimingSummary& summary, std::string& reason);

}  // namespace qv
