// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace qv {

// The order in which a W x H plane is walked: a quadrant walk of the Hilbert kind, entry k
// being the raster index y * W + x of the k-th sample visited. Immutable once built.
class ScanOrder {
  public:
    // False for sizes the walk cannot cover (or out of memory); nothing is kept then.
    bool Build(uint32_t width, uint32_t height);
    void Clear();

    bool Built() const { return entries != nullptr; }
    uint32_t Width() const { return width; }
    uint32_t Height() const { return height; }
    std::span<const uint32_t> Entries() const { return {entries.get(), size_t{width} * height}; }

  private:
    std::unique_ptr<uint32_t[]> entries;
    uint32_t width = 0;
    uint32_t height = 0;
};

}  // namespace qv
