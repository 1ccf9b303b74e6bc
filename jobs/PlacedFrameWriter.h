// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

namespace qv {

// Writes frames of one size at their places in one file, for many threads. The kernel takes
// the writes into one file one at a time, and threads that write there side by side spin
// on the file's lock, burning their CPUs; here one thread at a time writes and the others
// sleep on a mutex until it is done. Each frame is written as "FRAME\n" and its bytes.
class PlacedFrameWriter {
  public:
    static constexpr char kFrameTag[] = "FRAME\n";
    static constexpr size_t kFrameTagBytes = sizeof kFrameTag - 1;

    PlacedFrameWriter() = default;
    PlacedFrameWriter(const PlacedFrameWriter&) = delete;
    PlacedFrameWriter& operator=(const PlacedFrameWriter&) = delete;

    // Frames of frameBytes each (after the tag) into fd. False when memory cannot be had.
    bool Start(int fd, size_t frameBytes);

    // Writes the frame bytes at offset (the frame's tag); any thread. False once a write
    // failed.
    bool Put(uint64_t offset, const uint8_t* frame);
    // Writes a copy of the frame at `from` (its tag) to `to`. False once a write failed.
    bool Copy(uint64_t from, uint64_t to);
    // errno of the first failed write, 0 when none failed.
    int Error();

  private:
    int fd = -1;
    size_t frameBytes = 0;
    // All below guarded by mutex, which is held for each write.
    std::mutex mutex;
    std::unique_ptr<uint8_t[]> copy;  // a frame read back for Copy
    int error = 0;
};

}  // namespace qv
