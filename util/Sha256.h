#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "util/HashBlocks.h"

namespace qv {

// SHA-256 of a byte stream, fed in pieces; used by msdtool's evidence digests.
class Sha256 {
  public:
    Sha256();
    void Update(std::span<const uint8_t> bytes);
    // The digest in lowercase hex; the object must not be updated afterwards.
    std::string FinishHex();

  private:
    void Transform(const uint8_t* block);

    std::array<uint32_t, 8> state;
    HashBlocks blocks;
};

// The lowercase-hex SHA-256 of bytes.
std::string Sha256Hex(std::span<const uint8_t> bytes);

}  // namespace qv
