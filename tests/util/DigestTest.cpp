// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/Digest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "util/RunProgram.h"

namespace qv {
namespace {

// The digest coreutils prints for the bytes, written to a file first.
std::string CoreutilsDigest(const char* program, const std::vector<uint8_t>& bytes,
                            const test::TempDir& dir) {
    const std::string path = dir.File("bytes");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    const ProgramResult result = RunProgram({program, path});
    EXPECT_EQ(result.status, 0) << program;
    return result.output.substr(0, result.output.find(' '));
}

TEST(Digest, AgreesWithCoreutils) {
    // Lengths around the 64-byte block and the 56 bytes after which the length field
    // needs another block, and a large buffer.
    const test::TempDir dir;
    for (size_t size : {0, 1, 55, 56, 63, 64, 65, 1000, 1 << 20}) {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i) {
            bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
        }
        EXPECT_EQ(Md5Hex(bytes), CoreutilsDigest("md5sum", bytes, dir)) << size;
        EXPECT_EQ(Sha256Hex(bytes), CoreutilsDigest("sha256sum", bytes, dir)) << size;
    }
}

}  // namespace
}  // namespace qv
