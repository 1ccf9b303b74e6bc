// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio/RecordingAudioDecoder.h"
#include "container/MsdHeader.h"

namespace qv {

// Splits a sound recording into stretches for decoders of their own, each ending where the
// next begins. Every stretch but the first begins at an audio section where one decode of
// the whole recording renews its GSM decoder (the device rate changes) and which, like the
// section after it, fills a slot of its own, so that no slot from before is played again;
// only the carried sample then differs (CarrySample). A stretch holds at least
// leastSections audio sections (at least 1); a recording whose packets cannot all be
// walked is split only where the walk reached. Always one stretch at least.
std::vector<AudioStretch> PlanSoundRanges(const std::string& path, const MsdHeader& header,
                                          uint32_t leastSections);

}  // namespace qv
