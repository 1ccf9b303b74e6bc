// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "presentation/FrameRing.h"

namespace qv {

enum class PlaneDigest { kMd5, kSha256 };

// One line of `msdtool frames --digest` for a published slot: packet index, time, size,
// halfSize, shown, and the digest of the Y, U and V planes ("-" each when not shown).
std::string FrameDigestLine(uint32_t packetIndex, const FrameSlot& slot,
                            PlaneDigest digest = PlaneDigest::kMd5);

}  // namespace qv
