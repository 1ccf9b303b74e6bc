// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/Digest.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace qv {
namespace {

// Fetched once: a fetch per call would look the algorithm up under libcrypto's lock.
const EVP_MD* Fetched(const char* name) {
    // The null library context means libcrypto's default one. The fetched object is kept in the
    // callers' statics and is not freed.
    const EVP_MD* kind = EVP_MD_fetch(nullptr, name, nullptr);
    if (kind == nullptr) {
        std::fprintf(stderr, "libcrypto offers no %s digest\n", name);
        std::abort();
    }
    return kind;
}

// With the algorithm at hand libcrypto fails only when memory runs out: a digest line that
// silently lies would be worse than stopping.
void CheckDigestStep(int result) {
    // The EVP calls return 1 on success.
    if (result != 1) {
        std::fputs("libcrypto could not compute a digest\n", stderr);
        std::abort();
    }
}

std::string Hex(const unsigned char* digest, unsigned int size) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex(size_t{size} * 2, '0');
    for (unsigned int i = 0; i < size; ++i) {
        // High half first: 0xa3 becomes "a3".
        hex[2 * i] = kHex[digest[i] >> 4];
        hex[2 * i + 1] = kHex[digest[i] & 15];
    }
    return hex;
}

std::string HexDigest(const EVP_MD* kind, std::span<const uint8_t> bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // EVP_Digest sets size to the length actually written, 32 bytes for SHA-256, so Hex leaves out
    // the rest of the array.
    CheckDigestStep(EVP_Digest(bytes.data(), bytes.size(), digest, &size, kind, nullptr));
    return Hex(digest, size);
}

const EVP_MD* Sha256Kind() {
    // Initialised at the first call, once even among threads, and shared by the in-memory and the
    // file digest.
    static const EVP_MD* const kSha256 = Fetched("SHA256");
    return kSha256;
}

struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

}  // namespace

std::string Md5Hex(std::span<const uint8_t> bytes) {
    static const EVP_MD* const kMd5 = Fetched("MD5");
    return HexDigest(kMd5, bytes);
}

std::string Sha256Hex(std::span<const uint8_t> bytes) {
    return HexDigest(Sha256Kind(), bytes);
}

// hex is written only on success, but size may already hold a partial count when a read fails.
bool Sha256OfFile(const std::string& path, std::string& hex, uint64_t& size) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    const std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    if (!context) {
        // 0 counts as a failed step, so this aborts and the code below has a context.
        CheckDigestStep(0);
    }
    CheckDigestStep(EVP_DigestInit_ex(context.get(), Sha256Kind(), nullptr));
    static constexpr size_t kBlock = 1 << 16;
    const std::unique_ptr<char[]> block(new char[kBlock]);
    size = 0;
    while (in) {
        in.read(block.get(), kBlock);
        const auto got = static_cast<size_t>(in.gcount());
        // The last read usually ends short and sets the fail state. Its bytes are still hashed
        // here before the loop ends: 70000 bytes come as 65536 and 4464.
        CheckDigestStep(EVP_DigestUpdate(context.get(), block.get(), got));
        size += got;
    }
    // Reaching the end sets eof and fail but not bad; bad means a read error, so a digest of part
    // of the file is not returned.
    if (in.bad()) {
        return false;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestSize = 0;
    CheckDigestStep(EVP_DigestFinal_ex(context.get(), digest, &digestSize));
    hex = Hex(digest, digestSize);
    return true;
}

}  // namespace qv
