// SPDX-License-Identifier: GPL-3.0-or-later
#include "container/ContentKey.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempDir.h"

namespace qv {
namespace {

// Tests the key that identifies a recording by its content. The key is 64 lower-case hex digits
// and follows the file's size, its first MiB and its last MiB; the name and the bytes in between
// do not count. Recording makes the sample content, and KeyOfBytes writes bytes to a temporary
// file and returns their key.
constexpr size_t kMiB = kContentKeyEdgeBytes;

// Three MiB of varied bytes: a first, a middle and a last MiB.
std::string Recording() {
    std::string bytes(3 * kMiB, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The product alone repeats every 256 bytes; adding i / 977 shifts the pattern along the
        // file.
        bytes[i] = static_cast<char>((i * 131 + i / 977) & 0xff);
    }
    return bytes;
}

std::string KeyOfBytes(const test::TempDir& dir, const std::string& name,
                       const std::string& bytes) {
    const std::string path = dir.File(name);
    // The stream is a temporary, so the file is flushed and closed before the key is read from it.
    std::ofstream(path, std::ios::binary) << bytes;
    std::string key;
    std::string reason;
    EXPECT_TRUE(ContentKeyOf(path, key, reason)) << reason;
    return key;
}

TEST(ContentKey, FollowsTheContentNotTheName) {
    const test::TempDir dir;
    const std::string original = Recording();
    const std::string key = KeyOfBytes(dir, "rec.msd", original);
    EXPECT_EQ(key.size(), 64u);
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);

    std::filesystem::copy_file(dir.File("rec.msd"), dir.File("renamed copy"));
    std::string copyKey;
    std::string reason;
    ASSERT_TRUE(ContentKeyOf(dir.File("renamed copy"), copyKey, reason)) << reason;
    EXPECT_EQ(copyKey, key);

    struct Change {
        const char* what;
        size_t at;
        bool changesKey;
    };
    const Change changes[] = {
        {"first byte", 0, true},
        {"last byte of the first MiB", kMiB - 1, true},
        {"middle, read by neither end", kMiB + kMiB / 2, false},
        {"first byte of the last MiB", 2 * kMiB, true},
        {"last byte", 3 * kMiB - 1, true},
    };
    for (const Change& change : changes) {
        std::string bytes = original;
        // XOR with a nonzero value is sure to change the byte, whatever it was.
        bytes[change.at] = static_cast<char>(bytes[change.at] ^ 0x5a);
        EXPECT_EQ(KeyOfBytes(dir, "changed", bytes) != key, change.changesKey) << change.what;
    }
    // One more byte changes the size and also moves the window of the last MiB.
    EXPECT_NE(KeyOfBytes(dir, "longer", original + '\0'), key);
}

TEST(ContentKey, SmallAndEmptyFilesHaveKeys) {
    const test::TempDir dir;
    // SHA-256 of the size alone: eight zero bytes.
    EXPECT_EQ(KeyOfBytes(dir, "empty", ""),
              "af5570f5a1810b7af78caf4bc70a660f0df51e42baf91d4de5b2328de0e83dfc");
    EXPECT_NE(KeyOfBytes(dir, "a", "MSD"), KeyOfBytes(dir, "b", "MSE"));
}

TEST(ContentKey, WhatCannotBeReadHasAReason) {
    const test::TempDir dir;
    // The second path is an existing directory, which cannot be read as a file.
    for (const std::string& path : {dir.File("missing.msd"), dir.Path().string()}) {
        std::string key;
        std::string reason;
        EXPECT_FALSE(ContentKeyOf(path, key, reason));
        EXPECT_NE(reason.find(path), std::string::npos) << reason;
    }
}

}  // namespace
}  // namespace qv
