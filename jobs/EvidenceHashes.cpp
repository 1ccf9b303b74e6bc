// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/EvidenceHashes.h"

#include "util/Digest.h"

namespace qv {

// Hashes the files in the order given and appends to lines without clearing it. The first
// unreadable file ends the run, and the lines added before it stay in place.
bool HashLines(const std::filesystem::path& folder, const std::vector<std::string>& files,
               std::string& lines, std::string& reason) {
    for (const std::string& path : files) {
        std::string hex;
        uint64_t size = 0;
        if (!Sha256OfFile(path, hex, size)) {
            reason = path + ": cannot be read back";
            return false;
        }
        lines +=
            hex + "  " + std::filesystem::path(path).lexically_relative(folder).string() + "\n";
    }
    return true;
}

}  // namespace qv
