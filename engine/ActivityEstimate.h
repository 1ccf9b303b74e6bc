// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <span>
#include <string>
#include <vector>

#include "container/MsdHeader.h"
#include "engine/Activity.h"

namespace qv {

// A quick estimate of a video recording's activity from the packet headers and the tile
// modes of its difference pictures alone, nothing decoded: the share of tiles a picture
// does not leave as its reference has them. Every tile it leaves is unchanged, so where
// the estimate is 0 the picture is unchanged; a tile it codes anew may still look the
// same. Key pictures take the smaller estimate of the difference pictures around them.
// One entry per video packet of the main walk, in file order, with its capture time; a
// walk cut short by damage gives what it reached. Stops early, with what it has, when
// cancel becomes true.
std::vector<PictureActivity> EstimateActivity(const std::string& path, const MsdHeader& header,
                                              const std::atomic<bool>* cancel = nullptr);

// Gives every picture of `pictures` the capture time of the entry of `walked` (the
// estimate's list) with its packet index; both in ascending packet order.
void AttachCaptureTimes(std::span<PictureActivity> pictures,
                        std::span<const PictureActivity> walked);

}  // namespace qv
