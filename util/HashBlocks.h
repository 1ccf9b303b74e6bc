#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace qv {

enum class LengthOrder { kLittleEndian, kBigEndian };

// The 64-byte block buffering and final padding that MD5 and SHA-256 share: bytes are
// gathered into whole blocks for the digest's compression function, and Finish appends
// 0x80, zeros and the message length in bits in the digest's byte order.
class HashBlocks {
  public:
    template <class Compress>
    void Update(std::span<const uint8_t> bytes, Compress&& compress) {
        totalBytes += bytes.size();
        while (!bytes.empty()) {
            if (pendingBytes == 0 && bytes.size() >= kBlockBytes) {
                compress(bytes.data());
                bytes = bytes.subspan(kBlockBytes);
                continue;
            }
            const size_t taken = std::min(bytes.size(), kBlockBytes - pendingBytes);
            std::copy_n(bytes.begin(), taken,
                        pending.begin() + static_cast<std::ptrdiff_t>(pendingBytes));
            pendingBytes += taken;
            bytes = bytes.subspan(taken);
            if (pendingBytes == kBlockBytes) {
                compress(pending.data());
                pendingBytes = 0;
            }
        }
    }

    template <class Compress>
    void Finish(LengthOrder order, Compress&& compress) {
        const uint64_t bits = totalBytes * 8;
        const size_t padBytes = pendingBytes < kLengthAt ? kLengthAt - pendingBytes
                                                         : kBlockBytes + kLengthAt - pendingBytes;
        std::array<uint8_t, kBlockBytes + 8> tail{};
        tail[0] = 0x80;
        for (size_t i = 0; i < 8; ++i) {
            const size_t shift = order == LengthOrder::kLittleEndian ? 8 * i : 56 - 8 * i;
            tail[padBytes + i] = static_cast<uint8_t>(bits >> shift);
        }
        Update(std::span<const uint8_t>(tail.data(), padBytes + 8), compress);
    }

  private:
    static constexpr size_t kBlockBytes = 64;
    static constexpr size_t kLengthAt = kBlockBytes - 8;

    std::array<uint8_t, kBlockBytes> pending{};
    size_t pendingBytes = 0;
    uint64_t totalBytes = 0;
};

}  // namespace qv
