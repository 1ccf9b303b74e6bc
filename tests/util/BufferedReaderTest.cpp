// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/BufferedReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "support/TempDir.h"
#include "util/File.h"

namespace qv {
namespace {

// Reads a 1000-byte file through one reader with a 64-byte buffer and checks each result against
// the bytes written. The cases share that reader, so their order matters: each one starts from the
// buffer the previous read left.
TEST(BufferedReader, ReadsPiecesAcrossRefillsAndStopsAtTheEnd) {
    test::TempDir dir;
    const std::string path = dir.File("bytes");
    std::vector<uint8_t> bytes(1000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before it is opened for reading.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    File file;
    ASSERT_TRUE(file.Open(path));
    BufferedReader reader(file.Get(), 64);

    struct Case {
        uint64_t offset;
        size_t size;
        bool whole;
    };
    const Case cases[] = {
        {0, 44, true},    {44, 44, true},  // the second straddles the first buffer's end
        {40, 10, true},                    // back inside the buffer just filled
        {10, 4, true},                     // behind it: refilled
        {500, 200, true},                  // larger than the buffer: read directly
        {956, 44, true},  {957, 44, false}, {1000, 1, false}, {5000, 4, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out(c.size, 0xEE);
        ASSERT_EQ(reader.ReadExactly(c.offset, out.data(), c.size), c.whole) << c.offset;
        // A failed read has nothing to compare, and an offset such as 5000 would put the iterator
        // beyond the 1000 bytes.
        if (c.whole) {
            EXPECT_TRUE(std::equal(out.begin(), out.end(), bytes.begin() + c.offset)) << c.offset;
        }
    }
}

}  // namespace
}  // namespace qv
