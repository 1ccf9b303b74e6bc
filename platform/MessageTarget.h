// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace qv::platform {

// Where worker threads post the private messages: the receiver queues them and handles
// them on its own thread, so a poster never touches the receiver's state.
class MessageTarget {
  public:
    virtual ~MessageTarget() = default;
    virtual void PostMessage(uint32_t message, int64_t lParam) = 0;
};

}  // namespace qv::platform
