// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qv {

// NAME.sha256 lines "HASH  PATH" as sha256sum writes them, PATH relative to the folder of
// NAME.sha256; false with the file that cannot be read.
bool HashLines(const std::filesystem::path& folder, const std::vector<std::string>& files,
               std::string& lines, std::string& reason);

}  // namespace qv
