// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/CodeTree.h"

#include <new>

namespace qv {

bool CodeTree::Allocate() {
    children.reset(new (std::nothrow) std::array<uint16_t, 2>[kMaxRoot + 1]());
    table.reset(new (std::nothrow) uint32_t[kCodeTableEntries]());
    root = 0;
    tableReady = false;
    return children != nullptr && table != nullptr;
}

}  // namespace qv
