#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "util/HashBlocks.h"

namespace qv {

// MD5 of a byte stream, fed in pieces; used by msdtool's digests.
class Md5 {
  public:
    Md5();
    void Update(std::span<const uint8_t> bytes);
    // The digest in lowercase hex; the object must not be updated afterwards.
    std::string FinishHex();

  private:
    void Transform(const uint8_t* block);

    std::array<uint32_t, 4> state;
    HashBlocks blocks;
};

// The lowercase-hex MD5 of bytes.
std::string Md5Hex(std::span<const uint8_t> bytes);

}  // namespace qv
