// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace qv {

// Sums of absolute differences of the leading blocks of one band of rows (rows of width
// bytes, `rows` of them, at most 16), two 16-sample blocks at a time: sums[b] gets the
// sum of block b. Returns how many blocks it summed: width / 32 * 2. Call only when
// CpuHasAvx2().
int32_t BandSumsAvx2(const uint8_t* previous, const uint8_t* current, int32_t width, int32_t rows,
                     uint32_t* sums);

}  // namespace qv
