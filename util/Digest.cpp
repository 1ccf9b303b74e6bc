#include "util/Digest.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>

namespace qv {
namespace {

// Fetched once: a fetch per call would look the algorithm up under libcrypto's lock.
const EVP_MD* Fetched(const char* name) {
    const EVP_MD* kind = EVP_MD_fetch(nullptr, name, nullptr);
    if (kind == nullptr) {
        std::fprintf(stderr, "libcrypto offers no %s digest\n", name);
        std::abort();
    }
    return kind;
}

std::string HexDigest(const EVP_MD* kind, std::span<const uint8_t> bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // With the algorithm at hand EVP_Digest fails only when memory runs out: a digest line
    // that silently lies would be worse than stopping.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, kind, nullptr) != 1) {
        std::fputs("libcrypto could not compute a digest\n", stderr);
        std::abort();
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex(size_t{size} * 2, '0');
    for (unsigned int i = 0; i < size; ++i) {
        hex[2 * i] = kHex[digest[i] >> 4];
        hex[2 * i + 1] = kHex[digest[i] & 15];
    }
    return hex;
}

}  // namespace

std::string Md5Hex(std::span<const uint8_t> bytes) {
    static const EVP_MD* const kMd5 = Fetched("MD5");
    return HexDigest(kMd5, bytes);
}

std::string Sha256Hex(std::span<const uint8_t> bytes) {
    static const EVP_MD* const kSha256 = Fetched("SHA256");
    return HexDigest(kSha256, bytes);
}

}  // namespace qv
