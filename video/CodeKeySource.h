// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace qv {

// Where the decoder reads the security-code keys of the Y, U and V run counts; read once
// per run section, so a changed code takes effect with the next section.
class CodeKeySource {
  public:
    virtual ~CodeKeySource() = default;
    virtual int32_t CodeKeyY() const = 0;
    virtual int32_t CodeKeyU() const = 0;
    virtual int32_t CodeKeyV() const = 0;
};

}  // namespace qv
