// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/DetachedSignature.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "util/AtomicFile.h"
#include "util/File.h"

namespace qv::tool {
namespace {

// What is signed is a report or a list of hashes: this is far more than either.
constexpr uint64_t kLargestSigned = 256 << 20;

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
// Lets the early returns in SignFile release the signing context without a cleanup path of their
// own.
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// The size is checked before anything is read, so a file over the limit is never loaded; one of
// exactly 256 MiB still is. Comparing the bytes read with that size afterwards refuses a file that
// grew or shrank meanwhile.
bool ReadAll(const std::string& path, std::string& bytes) {
    uint64_t size = 0;
    if (!FileSizeOf(path, size) || size > kLargestSigned) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad() && bytes.size() == size;
}

}  // namespace

bool SignFile(const std::string& keyPath, const std::string& path, const std::string& signaturePath,
              std::string& reason) {
    File keyFile;
    if (!keyFile.Open(keyPath)) {
        reason = keyPath + ": cannot be opened: " + keyFile.FailureReason();
        return false;
    }
    // No passphrase prompt: a protected key is refused rather than waited on.
    const std::unique_ptr<EVP_PKEY, KeyFree> key(PEM_read_PrivateKey(
        keyFile.Get(), nullptr, [](char*, int, int, void*) { return 0; }, nullptr));
    // A protected key ends here too: the callback above returns a passphrase of length 0, so
    // decryption fails and no key comes back.
    if (!key) {
        reason = keyPath + ": no private key in PEM form without a passphrase";
        return false;
    }
    // The message is held whole in memory because Ed25519 and Ed448 sign in a single call, not
    // piece by piece.
    std::string bytes;
    if (!ReadAll(path, bytes)) {
        reason = path + ": cannot be read to sign";
        return false;
    }
    const int type = EVP_PKEY_get_base_id(key.get());
    // Ed25519 and Ed448 hash the message themselves.
    const EVP_MD* digest =
        type == EVP_PKEY_ED25519 || type == EVP_PKEY_ED448 ? nullptr : EVP_sha256();
    const std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    size_t length = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // With a null buffer EVP_DigestSign only reports the largest size a signature can have, which
    // sizes the vector below. A key type that cannot sign fails here.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, digest, nullptr, key.get()) != 1 ||
        EVP_DigestSign(context.get(), nullptr, &length, data, bytes.size()) != 1) {
        reason = keyPath + ": this key cannot sign";
        return false;
    }
    std::vector<unsigned char> signature(length);
    // length goes in as the room available and comes back as the bytes used. An EC signature
    // varies: with P-256 the room is 72 bytes and the signature is often 70 or 71, so length, not
    // the vector's size, says how much to write.
    if (EVP_DigestSign(context.get(), signature.data(), &length, data, bytes.size()) != 1) {
        reason = keyPath + ": the signature failed";
        return false;
    }
    return WriteWholeFile(signaturePath,
                          std::string_view(reinterpret_cast<const char*>(signature.data()), length),
                          {}, reason);
}

}  // namespace qv::tool
