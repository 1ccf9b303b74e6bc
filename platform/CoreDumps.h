// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qv::platform {

// Makes the process refuse core dumps (a dump handler behind a pipe included) and the
// reading of its memory by other processes of the same user. False when the system
// refuses the change.
bool RefuseCoreDumps();

// True while core dumps of the process are refused.
bool CoreDumpsRefused();

}  // namespace qv::platform
