// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "presentation/CpuPath.h"

namespace qv::test {

// Puts back the path in use at its construction, so that tests choosing paths leave the
// choice of the environment to the tests after them.
class CpuPathRestorer {
  public:
    CpuPathRestorer() = default;
    CpuPathRestorer(const CpuPathRestorer&) = delete;
    CpuPathRestorer& operator=(const CpuPathRestorer&) = delete;
    ~CpuPathRestorer() { SetCpuPath(initial); }

  private:
    CpuPath initial = ActiveCpuPath();
};

}  // namespace qv::test
