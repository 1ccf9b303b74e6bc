// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

class SidecarStore;

// An hour either way covers a camera clock that is a time zone off.
inline constexpr int kLargestOffsetMs = 3600000;

// One kept offset: the content key of its recording and the offset in ms.
struct KeptOffset {
    std::string recording;
    int64_t offsetMs = 0;
    bool operator==(const KeptOffset&) const = default;
};

// The entries of a section {"offsets": [{"recording": KEY, "offsetMs": N}, ...]}; false,
// entries empty, unless every member has its type and every offset lies within
// kLargestOffsetMs either way. A null section (none kept) is read as no entries.
bool ReadOffsetSection(const nlohmann::json& section, std::vector<KeptOffset>& entries);
nlohmann::json OffsetSection(const std::vector<KeptOffset>& entries);

// The offsets of a compare, kept in the sidecar of its set of recordings (the SHA-256 of
// their sorted content keys joined with '+'), each with the content key of its recording,
// so that the same recordings in another order or under other names find theirs again.
class CompareOffsets {
  public:
    // False with the reason when a recording cannot be read for its key.
    bool Identify(const std::vector<std::string>& paths, std::string& reason);

    // The kept offsets in the order of the paths (0 for none kept); false with the reason
    // when the sidecar cannot be read. A damaged section is not used: the offsets are 0
    // and `ignored` names the section (empty otherwise); the next write keeps it aside
    // under its name + ".bad".
    bool Read(const SidecarStore& store, std::vector<int64_t>& offsets, std::string& reason,
              std::string& ignored) const;
    bool Write(SidecarStore& store, const std::vector<int64_t>& offsets, std::string& reason) const;

    // The offset of a sound track with this set, by the sound's content key (0 for none
    // kept); each sound recording keeps its own.
    bool ReadSound(const SidecarStore& store, const std::string& soundPath, int64_t& offset,
                   std::string& reason, std::string& ignored) const;
    bool WriteSound(SidecarStore& store, const std::string& soundPath, int64_t offset,
                    std::string& reason) const;

    const std::string& SetKey() const { return setKey; }

  private:
    std::vector<std::string> contentKeys;  // in the order of the paths
    std::string setKey;
};

}  // namespace qv
