// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qv {

// Writes frames of one size at their places in one file, from a thread of its own. The
// kernel takes the writes into one file one at a time, so threads that write there
// themselves queue on the file's lock and burn their CPUs spinning on it; here they copy
// their frame into a free slot and go on, or sleep while every slot waits to be written.
// Each frame is written as "FRAME\n" and its bytes.
class PlacedFrameWriter {
  public:
    static constexpr char kFrameTag[] = "FRAME\n";
    static constexpr size_t kFrameTagBytes = sizeof kFrameTag - 1;

    PlacedFrameWriter() = default;
    PlacedFrameWriter(const PlacedFrameWriter&) = delete;
    PlacedFrameWriter& operator=(const PlacedFrameWriter&) = delete;
    ~PlacedFrameWriter() { Stop(); }

    // Frames of frameBytes each (after the tag) into fd, queued in up to `slots` buffers.
    // False when memory cannot be had.
    bool Start(int fd, size_t frameBytes, size_t slots);
    bool Started() const { return thread.joinable(); }

    // Queues frame bytes for offset (the frame's tag); any thread. Writes happen in the
    // order of the calls. False once a write failed.
    bool Put(uint64_t offset, const uint8_t* frame);
    // Queues a copy of the frame at `from` (its tag) to `to`, read after every write
    // queued before it. False once a write failed.
    bool Copy(uint64_t from, uint64_t to);
    // Waits until everything queued is in the file; errno of the first failed write, 0
    // when none failed.
    int Drain();
    // Writes what is queued and ends the thread (before the file is closed).
    void Stop();

  private:
    struct Job {
        uint64_t offset = 0;
        // Where a copy reads from; unset for a put.
        bool copy = false;
        uint64_t from = 0;
        uint8_t* bytes = nullptr;
    };

    uint8_t* TakeSlot(std::unique_lock<std::mutex>& lock);
    void Write();
    int WriteJob(const Job& job);

    int fd = -1;
    size_t frameBytes = 0;
    std::vector<std::unique_ptr<uint8_t[]>> buffers;
    // All below guarded by mutex.
    std::mutex mutex;
    std::condition_variable queuedJob;  // the writing thread waits for a job
    std::condition_variable freedSlot;  // putters wait for a slot
    std::condition_variable idle;       // Drain waits for an empty queue
    std::vector<uint8_t*> free;
    std::deque<Job> queued;
    bool writing = false;  // the writing thread holds a job taken from queued
    bool stopping = false;
    int error = 0;
    std::thread thread;
};

}  // namespace qv
