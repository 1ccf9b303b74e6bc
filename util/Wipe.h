// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

namespace qv {

// Overwrites memory that held a secret with zeros; the compiler may not drop the stores
// because the memory is freed right after.
void WipeBytes(void* data, size_t size);

// Wipes the whole buffer of text (its spare capacity too) and leaves it empty.
void WipeString(std::string& text);

}  // namespace qv
