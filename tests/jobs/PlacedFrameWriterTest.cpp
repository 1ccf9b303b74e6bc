// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/PlacedFrameWriter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace qv {
namespace {

// Several threads put frames of one size into a file through a shared PlacedFrameWriter, each call
// naming its own file offset, so the order of the calls need not be the order in the file. Each
// frame's bytes and offset are computed from its number, which lets the file be checked frame by
// frame once the threads are joined. A second run uses a descriptor that cannot be written to and
// checks that the first error sticks.
constexpr size_t kFrameBytes = 1000;
constexpr size_t kTag = PlacedFrameWriter::kFrameTagBytes;

// Byte i is number * 7 + i modulo 256: frame 0 begins 0, 1, 2 and frame 1 begins 7, 8, 9, so
// neighbouring frames differ in every byte and a mix-up of the two shows.
std::vector<uint8_t> FrameOf(uint64_t number) {
    std::vector<uint8_t> frame(kFrameBytes);
    for (size_t i = 0; i < frame.size(); ++i) {
        frame[i] = static_cast<uint8_t>(number * 7 + i);
    }
    return frame;
}

// The offset of the frame's tag, not of its first data byte. With the 6 bytes of "FRAME\n" as tag,
// frame 2 begins at 2 * 1006 = 2012.
uint64_t OffsetOf(uint64_t number) {
    return number * (kTag + kFrameBytes);
}

// Frames put from many threads in a scrambled order, some put twice (the later call
// counts) and some copied from the frame before, as the export's workers and its ordered
// thread do.
TEST(PlacedFrameWriter, EveryFrameLandsAtItsPlaceInTheOrderOfTheCalls) {
    const test::TempDir dir;
    const std::string path = dir.File("frames");
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    constexpr uint64_t kFrames = 400;
    constexpr int kThreads = 8;
    std::vector<uint64_t> order(kFrames);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(33));
    {
        // Lives only in this block, so the writer is gone before the file is read back and fd is
        // closed.
        PlacedFrameWriter writer;
        ASSERT_TRUE(writer.Start(fd, kFrameBytes));
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                // Thread t takes entries t, t + 8, t + 16 and so on. Each number thus belongs to
                // one thread, which keeps its wrong and right Put in that order.
                for (size_t i = static_cast<size_t>(t); i < order.size(); i += kThreads) {
                    const uint64_t number = order[i];
                    if (number % 10 == 9) {
                        continue;  // copied below
                    }
                    // A wrong frame first, overwritten by the right one.
                    if (number % 5 == 0) {
                        EXPECT_TRUE(writer.Put(OffsetOf(number), FrameOf(number + 1).data()));
                    }
                    EXPECT_TRUE(writer.Put(OffsetOf(number), FrameOf(number).data()));
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        // Starts only after the joins, because frame 9 is copied from frame 8, which must have
        // been put by then.
        for (uint64_t number = 9; number < kFrames; number += 10) {
            EXPECT_TRUE(writer.Copy(OffsetOf(number - 1), OffsetOf(number)));
        }
        EXPECT_EQ(writer.Error(), 0);
    }
    const std::string file = test::Slurp(path);
    close(fd);
    // The last frame, 399, is a copy, so the full size is reached only if Copy extends the file
    // too.
    ASSERT_EQ(file.size(), OffsetOf(kFrames));
    for (uint64_t number = 0; number < kFrames; ++number) {
        const std::string_view frame(file.data() + OffsetOf(number), kTag + kFrameBytes);
        ASSERT_EQ(frame.substr(0, kTag), "FRAME\n") << number;
        const std::vector<uint8_t> expected = FrameOf(number % 10 == 9 ? number - 1 : number);
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(),
                               reinterpret_cast<const uint8_t*>(frame.data()) + kTag))
            << number;
    }
}

// A file that takes no writes: the failure is kept and every later call refused, on every
// thread.
TEST(PlacedFrameWriter, AFailedWriteStopsEveryPutter) {
    const test::TempDir dir;
    const std::string path = dir.File("frames");
    {
        // Creates the file empty, since the read-only open below does not create it.
        const int made = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
        close(made);
    }
    const int fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    PlacedFrameWriter writer;
    ASSERT_TRUE(writer.Start(fd, kFrameBytes));
    const std::vector<uint8_t> frame = FrameOf(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            // A thread stops at its first refused Put; the limit of 50 ends the loop if none is
            // refused. Thread t uses frames t * 50 to t * 50 + 49, so no two threads share an
            // offset.
            for (int i = 0;
                 i < 50 && writer.Put(OffsetOf(static_cast<uint64_t>(t * 50 + i)), frame.data());
                 ++i) {
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // EBADF is what a write to a descriptor opened read-only gives.
    EXPECT_EQ(writer.Error(), EBADF);
    EXPECT_FALSE(writer.Put(0, frame.data()));
    EXPECT_FALSE(writer.Copy(0, OffsetOf(1)));
    close(fd);
}

}  // namespace
}  // namespace qv
