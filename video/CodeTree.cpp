#include "video/CodeTree.h"

#include <new>

namespace qv {

bool CodeTree::Allocate() {
    children.reset(new (std::nothrow) std::array<uint16_t, 2>[kMaxRoot + 1]());
    root = 0;
    return children != nullptr;
}

}  // namespace qv
