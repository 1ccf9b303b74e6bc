// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct gsm_state;

namespace qv {

// GSM 06.10 full-rate coding through libgsm, 160 samples to a 33-byte frame, with bytes 1
// to 32 of every frame scrambled under a code value (0 leaves them as libgsm wrote them).
// The encoder state runs on from payload to payload.
class GsmAudioEncoder {
  public:
    GsmAudioEncoder();
    GsmAudioEncoder(const GsmAudioEncoder&) = delete;
    GsmAudioEncoder& operator=(const GsmAudioEncoder&) = delete;
    ~GsmAudioEncoder();

    // A short last frame is filled with silence.
    std::vector<uint8_t> Encode(std::span<const int16_t> samples, int32_t codeValue);

  private:
    gsm_state* encoder;
};

}  // namespace qv
