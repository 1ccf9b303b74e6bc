// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/Wipe.h"

#include <string.h>

namespace qv {

void WipeBytes(void* data, size_t size) {
    if (data != nullptr && size > 0) {
        explicit_bzero(data, size);
    }
}

void WipeString(std::string& text) {
    text.resize(text.capacity());
    WipeBytes(text.data(), text.size());
    text.clear();
}

}  // namespace qv
