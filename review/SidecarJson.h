// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// A sidecar holds notes, not pictures: the writer never makes a file larger than this.
inline constexpr uint64_t kMaxSidecarBytes = uint64_t{16} << 20;
// Before the activity figures had a cache of their own, they were a section ("activity")
// of the sidecar, which made a long recording's file far larger: such a file is still read
// (without those figures, which are measured again) up to this size; anything larger is
// not one of ours.
inline constexpr uint64_t kMaxOldSidecarBytes = uint64_t{256} << 20;
inline constexpr const char* kOldActivitySection = "activity";
// Our sections nest four levels deep; far deeper content is damage, and refusing it keeps
// every later walk over the document (copy, compare, print) shallow.
inline constexpr size_t kMaxSidecarDepth = 32;

// The document of a sidecar's text: a JSON object of at most kMaxSidecarDepth levels and
// kMaxSidecarBytes (kMaxOldSidecarBytes when it holds the old "activity" section, which is
// left out of the document and said in oldActivity); false with the reason ("not a JSON
// object", "nested too deep", "too large") otherwise, document untouched. Never throws.
bool ParseSidecar(std::string_view text, nlohmann::json& document, std::string& reason,
                  bool* oldActivity = nullptr);

// The text of a document: one section a line, each section compact, so that its size
// grows with the content alone (no indentation that grows with the depth). Notes come from
// the user: text that is not UTF-8 is stored with U+FFFD, not refused.
std::string SidecarText(const nlohmann::json& document);

}  // namespace qv
