// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CoreDumps.h"

#include <sys/prctl.h>

namespace qv::platform {

// Clears the Linux process's dumpable flag, which stops core dumps, and reads it back.
bool RefuseCoreDumps() {
    return prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
}

bool CoreDumpsRefused() {
    return prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0;
}

}  // namespace qv::platform
