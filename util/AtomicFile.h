#pragma once

#include <filesystem>
#include <string_view>

namespace qv {

// Replaces the file at `path` with `content` so that readers see either the old or the new
// file, never a partial one: the bytes go to a temporary file beside it, which is renamed
// over it. Missing parent folders are created. A path that is a symbolic link is followed,
// so the link stays in place and its target is replaced. A new file gets mode 0644, an
// existing one keeps its mode. Returns false, leaving the old file alone, on any failure.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view content);

}  // namespace qv
