// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/CpuPath.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "presentation/PictureConversionAvx2.h"

namespace qv {
namespace {

// Any thread may convert while another chooses; the value is all that is shared.
std::atomic<CpuPath>& ChosenPath() {
    // A function-local static, so the environment is read once, at the first use, even when
    // several threads arrive together.
    static std::atomic<CpuPath> chosen{
        CpuPathForSetting(std::getenv("QUENVISTA_CPU"), CpuHasAvx2())};
    return chosen;
}

}  // namespace

CpuPath CpuPathForSetting(const char* setting, bool processorHasAvx2) {
    if (setting != nullptr && std::strcmp(setting, "generic") == 0) {
        return CpuPath::kGeneric;
    }
    return processorHasAvx2 ? CpuPath::kAvx2 : CpuPath::kGeneric;
}

bool CpuRuns(CpuPath path) {
    return path == CpuPath::kGeneric || CpuHasAvx2();
}

CpuPath ActiveCpuPath() {
    // Relaxed order is enough because no other data is published along with the value.
    return ChosenPath().load(std::memory_order_relaxed);
}

bool SetCpuPath(CpuPath path) {
    // Tested before the store, so the kernels are not switched to instructions the processor
    // lacks.
    if (!CpuRuns(path)) {
        return false;
    }
    ChosenPath().store(path, std::memory_order_relaxed);
    return true;
}

}  // namespace qv
