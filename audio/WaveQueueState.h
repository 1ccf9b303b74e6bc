// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace qv {

// What the payload decoders consult while they work: how many wave buffers are free at
// this moment, and whether the audio thread is stopping.
class WaveQueueState {
  public:
    static constexpr int32_t kBufferCount = 15;

    virtual ~WaveQueueState() = default;
    virtual int32_t FreeCount() = 0;
    virtual bool Stopping() const = 0;
};

}  // namespace qv
