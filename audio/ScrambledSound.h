// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "audio/RecordingAudioDecoder.h"

namespace qv {

// Said beside a recording whose GSM sound decodes as noise: the format carries no flag for
// a scrambled stream, only the decoded sound shows it.
constexpr const char* kScrambledSoundNote = "the sound may be protected by a security code";

// GSM sound decoded under another key than it was scrambled with drives the synthesis far
// out of range: in recordings made so, 80 to 94 % of the samples sit at full scale, against
// none in the same sound decoded under its own key, in the unprotected test recordings and
// in the conformance corpus (whose loudest section stays below a quarter of full scale).
// A sound of which more than a quarter of the samples clip is noise to a listener whatever
// made it. GSM is the one coding that decodes to 16 bits; the 8-bit codings take no code.
class ScrambleMeter {
  public:
    // Counts the samples of one decoded section (GSM sections only).
    void Add(const DecodedAudioSection& section);
    bool LooksScrambled() const;

  private:
    uint64_t samples = 0;
    uint64_t clipped = 0;
};

}  // namespace qv
