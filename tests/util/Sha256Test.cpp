/*
 * Compares one-call digests with published values for empty, short, 56-byte and million-byte
 * input, then checks that uneven pieces give the digest of the whole.
 */
#include "util/Sha256.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

// The span borrows the string's bytes; the string must outlive its use.
std::span<const uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(Sha256, KnownDigests) {
    EXPECT_EQ(Sha256Hex({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex(Bytes("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes: the length no longer fits the first block.
    EXPECT_EQ(Sha256Hex(Bytes("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // 1000000 is 15625 whole 64-byte blocks, so the padding needs a block of its own.
    EXPECT_EQ(Sha256Hex(std::vector<uint8_t>(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256, PiecesGiveTheDigestOfTheWhole) {
    std::vector<uint8_t> data(1000);
    for (size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<uint8_t>(i * 7);
    }
    Sha256 pieces;
    const std::span<const uint8_t> all(data);
    // 3 + 61 bytes fill the first block across two calls. The next 500 are seven blocks and 52
    // bytes, so the final 436 start with a block partly filled.
    pieces.Update(all.subspan(0, 3));
    pieces.Update(all.subspan(3, 61));
    pieces.Update(all.subspan(64, 500));
    pieces.Update(all.subspan(564));
    EXPECT_EQ(pieces.FinishHex(), Sha256Hex(all));
}

}  // namespace
}  // namespace qv
