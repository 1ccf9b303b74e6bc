// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "engine/PictureSource.h"
#include "jobs/PlacedFrameWriter.h"
#include "presentation/DrawnPicture.h"
#include "presentation/FrameRing.h"
#include "util/AtomicFile.h"

namespace qv {

// Brings shown pictures to one frame size as the window draws them, in the file order of
// the planes of a y4m frame (Y, V, U): cut at the right and bottom and filled with black
// from the top left when the drawn size differs. One per thread.
class Y4mFramer {
  public:
    // Black before the first picture. False when memory cannot be had.
    bool Allocate(int32_t width, int32_t height);
    // False when the picture cannot be drawn.
    bool Draw(const PicturePlanes& picture);
    // A picture a Player published.
    bool Draw(const FrameSlot& slot) {
        return Draw(
            {slot.y.get(), slot.u.get(), slot.v.get(), slot.width, slot.height, slot.halfSize});
    }

    const uint8_t* Frame() const { return frame.get(); }
    size_t FrameBytes() const { return frameBytes; }
    // The last drawn picture had another drawn size.
    bool Fitted() const { return fitted; }

  private:
    int32_t width = 0;
    int32_t height = 0;
    std::unique_ptr<uint8_t[]> frame;
    size_t frameBytes = 0;
    DrawnPicture drawn;
    bool fitted = false;
};

// Writes the pictures of a run as a YUV4MPEG2 stream with 4:1:1 planes ("C411": Y, then
// the blue difference, our V, then the red difference, our U) at one frame size, and the
// time of every frame into PATH.timestamps ("# timestamp format v2", one ms value a line).
// Each picture is brought to the frame size as the window draws it; a packet without a
// picture repeats the previous frame (black before the first).
class Y4mWriter {
  public:
    Y4mWriter() = default;
    Y4mWriter(const Y4mWriter&) = delete;
    Y4mWriter& operator=(const Y4mWriter&) = delete;
    ~Y4mWriter();

    // The nominal frame rate is rateNumerator / rateDenominator frames a second. Both
    // files are written under temporary names and appear at Close; neither may be one of
    // keepIntact.
    bool Open(const std::string& path, int32_t width, int32_t height, uint32_t rateNumerator,
              uint32_t rateDenominator, std::span<const std::string> keepIntact);
    // The frames alone to standard output, in order through WriteFrame (no times).
    bool OpenStream(int32_t width, int32_t height, uint32_t rateNumerator,
                    uint32_t rateDenominator);
    // The next frame, in the order of the run.
    bool WriteFrame(const SourcePicture& picture);
    // False, leaving neither file behind, when anything could not be written.
    bool Close();
    // Why Open, a write or Close failed: the file and the system's reason.
    std::string Reason() const;

    // Shown pictures whose drawn size differed from the frame size: they were cut at the
    // right and bottom and filled with black, starting at the top left.
    uint32_t FittedPictures() const { return fitted; }

    // For frames made on several threads, instead of WriteFrame: frame `number` (from 0)
    // at its place in the file, from Y4mFramer::Frame; safe from any thread: one thread
    // writes at a time, the others wait asleep.
    bool PutFrame(uint64_t number, const uint8_t* frameBytes);
    // Frame `number` again as frame `number` + 1; black when number is -1.
    bool RepeatFrame(int64_t number);
    // The time of the next frame, in order; counts a fitted picture.
    bool PutTime(int32_t timeMs, bool fittedPicture);
    // Drops what lies past the first `frames` frames.
    bool KeepFrames(uint64_t frames);

  private:
    uint64_t FrameOffset(uint64_t number) const;
    bool Check(bool written, AtomicOutput& output);

    AtomicOutput videoOutput;
    AtomicOutput timesOutput;
    std::FILE* video = nullptr;
    std::FILE* times = nullptr;
    uint64_t headerBytes = 0;
    Y4mFramer framer;
    // Writes what PutFrame and RepeatFrame put, one thread at a time.
    PlacedFrameWriter placed;
    uint32_t fitted = 0;
    bool failed = false;
    bool streamed = false;
    std::string streamReason;
};

// The nominal rate of the pictures between the first and the last: (count - 1) pictures
// in durationMs, as a reduced fraction; 25/1 when that says nothing.
void NominalFrameRate(uint32_t videoPackets, uint32_t durationMs, uint32_t& numerator,
                      uint32_t& denominator);

}  // namespace qv
