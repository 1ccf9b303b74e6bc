// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace qv {

// Lowercase-hex digests of bytes, computed by libcrypto (which picks the CPU's hash
// instructions where it has them); used by msdtool's digest lines.
std::string Md5Hex(std::span<const uint8_t> bytes);
std::string Sha256Hex(std::span<const uint8_t> bytes);
// The SHA-256 of a whole file, read in blocks, and its size; false when it cannot be read.
bool Sha256OfFile(const std::string& path, std::string& hex, uint64_t& size);

}  // namespace qv
