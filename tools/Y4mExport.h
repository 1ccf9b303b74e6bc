#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "presentation/DrawnPicture.h"
#include "presentation/FrameRing.h"

namespace qv::tool {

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

    // The nominal frame rate is rateNumerator / rateDenominator frames a second.
    bool Open(const std::string& path, int32_t width, int32_t height, uint32_t rateNumerator,
              uint32_t rateDenominator);
    bool WriteFrame(const FrameSlot& slot);
    // False when anything could not be written.
    bool Close();

    // Shown pictures whose drawn size differed from the frame size: they were cut at the
    // right and bottom and filled with black, starting at the top left.
    uint32_t FittedPictures() const { return fitted; }

  private:
    void Fit();

    std::FILE* video = nullptr;
    std::FILE* times = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    // The frame last written, in file order: Y, V, U.
    std::unique_ptr<uint8_t[]> frame;
    size_t frameBytes = 0;
    DrawnPicture drawn;
    uint32_t fitted = 0;
    bool failed = false;
};

// The nominal rate of the pictures between the first and the last: (count - 1) pictures
// in durationMs, as a reduced fraction; 25/1 when that says nothing.
void NominalFrameRate(uint32_t videoPackets, uint32_t durationMs, uint32_t& numerator,
                      uint32_t& denominator);

}  // namespace qv::tool
