// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace qv {

// True when the processor runs AVX2 code; asked once. The kernels below run only when
// this holds and CpuPath chose them.
bool CpuHasAvx2();

// Converts the leading pixels of one row 32 at a time (eight chroma samples), with
// exactly the integer arithmetic of the scalar conversion, and returns how many pixels it
// converted: width rounded down to a multiple of 32. Call only when CpuHasAvx2().
int32_t ConvertRowAvx2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* out,
                       int32_t width);

// Widens the leading pixels of a row of width pixels 8 at a time, exactly as the scalar
// Widen does, and returns how many input pixels it widened: never the last one, whose
// right neighbour is itself. Call only when CpuHasAvx2().
int32_t WidenRowAvx2(const uint8_t* in, uint8_t* out, int32_t width);

}  // namespace qv
