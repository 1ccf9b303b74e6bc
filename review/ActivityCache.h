// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Activity.h"

namespace qv {

// A cache file holds figures of at most this many bytes (about 4.4 million pictures, two
// days of a 25-picture recording): a longer recording is measured again at every open
// rather than cached.
inline constexpr uint64_t kMaxActivityCacheBytes = uint64_t{64} << 20;

// The measured activity of a recording as its cache file keeps it, compact and binary
// (little-endian): a 20-byte head ("QVACTIV" and a version byte, the block threshold, the
// picture count, a checksum of what follows), then per picture its packet, recorded time,
// shown flag, changed share (hundredths of a percent) and mean difference (thousandths),
// 15 bytes. Capture times are not kept: they come back from the packet walk. Empty when
// the figures would be larger than kMaxActivityCacheBytes.
std::string ActivityCacheBytes(std::span<const PictureActivity> pictures);

// The pictures of a cache file's bytes; false (pictures empty) when they are of another
// version or threshold, damaged, truncated, or a figure is out of its range.
bool PicturesOfCache(std::string_view bytes, std::vector<PictureActivity>& pictures);

}  // namespace qv
