// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

class SidecarStore;

// The offsets of a compare, kept in the sidecar of its set of recordings (the SHA-256 of
// their sorted content keys joined with '+'), each with the content key of its recording,
// so that the same recordings in another order or under other names find theirs again.
class CompareOffsets {
  public:
    // False with the reason when a recording cannot be read for its key.
    bool Identify(const std::vector<std::string>& paths, std::string& reason);

    // The kept offsets in the order of the paths (0 for none kept); false with the reason
    // when the sidecar cannot be read.
    bool Read(const SidecarStore& store, std::vector<int64_t>& offsets, std::string& reason) const;
    bool Write(SidecarStore& store, const std::vector<int64_t>& offsets, std::string& reason) const;

    // The offset of a sound track with this set, by the sound's content key (0 for none
    // kept); each sound recording keeps its own.
    bool ReadSound(const SidecarStore& store, const std::string& soundPath, int64_t& offset,
                   std::string& reason) const;
    bool WriteSound(SidecarStore& store, const std::string& soundPath, int64_t offset,
                    std::string& reason) const;

    const std::string& SetKey() const { return setKey; }

  private:
    std::vector<std::string> contentKeys;  // in the order of the paths
    std::string setKey;
};

}  // namespace qv
