// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gst/gst.h>

#include <cstdint>
#include <string>

namespace qv::gst {

// Where the demuxer reads the recording: the file its source reads (so that companions
// beside it are found), else a temporary copy, without a name, of the bytes its source
// gives (read through the sink pad in pull mode, kept buffer by buffer in push mode).
// Owned by the streaming thread.
class RecordingSpool {
  public:
    // More than a recording can hold (its packets lie within 4 GiB) is not one.
    static constexpr uint64_t kLargest = (uint64_t{4} << 30) + (uint64_t{64} << 20);

    RecordingSpool() = default;
    ~RecordingSpool();
    RecordingSpool(const RecordingSpool&) = delete;
    RecordingSpool& operator=(const RecordingSpool&) = delete;

    // The path to open; false with the reason when there is none.
    bool PathOf(GstPad* sinkpad, bool pullMode, std::string& path, std::string& reason);
    // Whether the source reads a file (then PathOf needs no data from it).
    bool SourceIsFile(GstPad* sinkpad) { return Decide(sinkpad) && kind == Kind::kFile; }
    // Push mode: keeps a buffer of the source (nothing when the source is a file); false
    // when it cannot be kept.
    bool Keep(GstPad* sinkpad, GstBuffer* buffer);

  private:
    bool Decide(GstPad* sinkpad);
    bool Write(const uint8_t* data, size_t size);
    bool PullAll(GstPad* sinkpad, std::string& reason);

    enum class Kind { kUndecided, kFile, kCopy };
    Kind kind = Kind::kUndecided;
    std::string filePath;
    int copy = -1;
    uint64_t copied = 0;
    bool tooLarge = false;
};

}  // namespace qv::gst
