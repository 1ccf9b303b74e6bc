// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// A sidecar holds notes, not pictures: anything larger is not one of ours, and the writer
// never makes a file larger than this.
inline constexpr uint64_t kMaxSidecarBytes = uint64_t{16} << 20;
// Our sections nest four levels deep; far deeper content is damage, and refusing it keeps
// every later walk over the document (copy, compare, print) shallow.
inline constexpr size_t kMaxSidecarDepth = 32;

// The document of a sidecar's text: a JSON object of at most kMaxSidecarBytes and
// kMaxSidecarDepth levels; false with the reason ("not a JSON object", "nested too deep",
// "too large") otherwise, document untouched. Never throws.
bool ParseSidecar(std::string_view text, nlohmann::json& document, std::string& reason);

// The text of a document: one section a line, each section compact, so that its size
// grows with the content alone (no indentation that grows with the depth). Notes come from
// the user: text that is not UTF-8 is stored with U+FFFD, not refused.
std::string SidecarText(const nlohmann::json& document);

}  // namespace qv
