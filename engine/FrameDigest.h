// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "engine/PictureSource.h"
#include "presentation/FrameRing.h"

namespace qv {

enum class PlaneDigest { kMd5, kSha256 };

// One line of `msdtool frames --digest`: packet index, time, size, halfSize, shown, and
// the digest of the Y, U and V planes ("-" each when not shown).
std::string FrameDigestLine(uint32_t packetIndex, const SourcePicture& picture,
                            PlaneDigest digest = PlaneDigest::kMd5);
// The same for a picture a Player published.
std::string FrameDigestLine(uint32_t packetIndex, const FrameSlot& slot,
                            PlaneDigest digest = PlaneDigest::kMd5);

}  // namespace qv
