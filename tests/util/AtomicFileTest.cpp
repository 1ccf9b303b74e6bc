// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/AtomicFile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace qv {
namespace {

// Writes through real file system objects in a fresh temporary folder, then looks at what is left
// on disk. One test replaces a file by way of a symbolic link, the other offers a pipe, a folder
// and a link to the pipe, all of which must be refused. Both count directory entries at the end,
// so a leftover temporary file fails the test even when the contents are right. This helper reads
// a whole file as raw bytes for comparison.
std::string Read(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(AtomicFile, ReplacesTheTargetOfALinkAndKeepsItsMode) {
    std::string pattern = (std::filesystem::temp_directory_path() / "qv-atomic-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so pattern holds the real folder name only
    // after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path folder = pattern;
    const std::filesystem::path target = folder / "dotfiles" / "list";
    // The folder dotfiles does not exist yet, so this first write also has to create the parent.
    ASSERT_TRUE(WriteFileAtomically(target, "old"));
    std::filesystem::permissions(
        target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::create_symlink(target, folder / "link");

    ASSERT_TRUE(WriteFileAtomically(folder / "link", "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link"));
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(std::filesystem::status(target).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "dotfiles"),
                            std::filesystem::directory_iterator()),
              1);  // no temporary file left behind
    std::filesystem::remove_all(folder);
}

// A pipe or a folder at the path, also behind a link, stays what it is (a device would
// be /dev/null itself, so the tests do not try one).
TEST(AtomicFile, RefusesToReplaceWhatIsNotARegularFile) {
    std::string pattern = (std::filesystem::temp_directory_path() / "qv-atomic-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path folder = pattern;
    // Nothing reads from this pipe, so an ordinary blocking open for writing would hang the test
    // instead of failing.
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0644), 0);
    std::filesystem::create_directory(folder / "folder");
    std::filesystem::create_symlink(folder / "pipe", folder / "out.y4m");
    for (const char* name : {"pipe", "folder", "out.y4m"}) {
        AtomicOutput output;
        EXPECT_FALSE(output.Create(folder / name)) << name;
        // The message names the path that was asked for: for out.y4m that is the link, not the
        // pipe behind it.
        EXPECT_EQ(output.Reason(),
                  (folder / name).string() + ": cannot be written: it is not a regular file");
        std::string reason;
        EXPECT_FALSE(WriteWholeFile(folder / name, "x", {}, reason)) << name;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(folder / "pipe"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "folder"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              3);  // nothing made beside them
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace qv
