// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>

namespace qv {

// Writes width x height RGB pixels, rows from the top, to an open file as an 8-bit
// truecolour PNG through libpng; true on success. The file stays open for the caller to
// close. A library error (including a failed write) fails the call; errno then holds the
// system's reason when there was one.
bool WritePngFile(std::FILE* file, const uint8_t* pixels, int32_t width, int32_t height);

}  // namespace qv
