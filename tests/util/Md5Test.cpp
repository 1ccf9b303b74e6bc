/*
 * Checks the one-call digest against published values, then checks that feeding the same bytes in
 * uneven pieces gives the same result.
 */
#include "util/Md5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

// The span only views the string, so a temporary argument lasts just until the calling expression
// ends.
std::span<const uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(Md5, KnownDigests) {
    EXPECT_EQ(Md5Hex({}), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Md5Hex(Bytes("abc")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(
        Md5Hex(Bytes(
            "12345678901234567890123456789012345678901234567890123456789012345678901234567890")),
        "57edf4a22be3c955ac49da2e2107b67a");
}

TEST(Md5, PiecesGiveTheDigestOfTheWhole) {
    std::vector<uint8_t> data(1000);
    for (size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<uint8_t>(i * 7);
    }
    Md5 pieces;
    const std::span<const uint8_t> all(data);
    // 3 + 61 bytes complete a 64-byte block across two calls; 500 bytes then leave a partial block
    // for the last 436.
    pieces.Update(all.subspan(0, 3));
    pieces.Update(all.subspan(3, 61));
    pieces.Update(all.subspan(64, 500));
    pieces.Update(all.subspan(564));
    EXPECT_EQ(pieces.FinishHex(), Md5Hex(all));
}

}  // namespace
}  // namespace qv
