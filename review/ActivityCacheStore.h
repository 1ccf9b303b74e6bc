// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/Activity.h"

namespace qv {

// All cache files together stay below this: the oldest go first.
inline constexpr uint64_t kMaxActivityCacheFolderBytes = uint64_t{512} << 20;

// The measured activity of recordings, one binary file (ActivityCache) per content key in
// a folder of the user's cache, apart from the sidecars: figures that can be measured
// again never share a file with the user's marks and bookmarks, so they can neither make
// that file too large nor take it with them when they are damaged or dropped. The folder
// is opened, checked and locked like the sidecars' (SidecarFolder).
class ActivityCacheStore {
  public:
    explicit ActivityCacheStore(std::string folder);

    // $XDG_CACHE_HOME (when absolute, else ~/.cache) + /quenvista/activity.
    static std::string DefaultFolder();

    // The cached figures of key; false when there are none or they cannot be used (the
    // reason then says why, and is empty when there simply are none).
    bool Read(const std::string& key, std::vector<PictureActivity>& pictures,
              std::string& reason) const;
    // Keeps the figures of key, then drops the oldest files of others while the folder
    // holds more than kMaxActivityCacheFolderBytes. Figures too large for one file are
    // not kept (false, with the reason), and an older file of key is removed.
    bool Write(const std::string& key, std::span<const PictureActivity> pictures,
               std::string& reason);

    std::filesystem::path PathOf(const std::string& key) const;

  private:
    std::filesystem::path folder;
};

}  // namespace qv
