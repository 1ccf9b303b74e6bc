// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qv {

// Which kernels convert, widen and enlarge pictures: the generic code, or the AVX2 code
// where the processor has it. Both give the same bytes; the choice exists so that one
// machine can check both and so that the generic code can be run alone.
enum class CpuPath { kGeneric, kAvx2 };

// The path a QUENVISTA_CPU setting selects: "generic" the generic code; no setting or any
// other value the best path the processor runs.
CpuPath CpuPathForSetting(const char* setting, bool processorHasAvx2);

// True when the processor runs the path; the generic one always.
bool CpuRuns(CpuPath path);

// The path in use. At first it is the choice of QUENVISTA_CPU, read once.
CpuPath ActiveCpuPath();

// Chooses the path for later conversions; false, the choice unchanged, when the processor
// cannot run it. A conversion under way keeps the path it started with.
bool SetCpuPath(CpuPath path);

}  // namespace qv
