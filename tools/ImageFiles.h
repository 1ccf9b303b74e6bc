#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "presentation/DrawnPicture.h"
#include "presentation/FrameRing.h"

namespace qv::tool {

enum class ImageFormat { kPpm, kPng, kJpg };

// "ppm", "png" or "jpg"; false for anything else.
bool ParseImageFormat(const std::string& name, ImageFormat& format);

// Writes shown pictures as the window draws them before stretching (widened when not
// 4:3, enlarged when coded at half size) into a folder, one file per picture named
// <packetIndex>_<timeMs>.<format> with both numbers zero-padded.
class ImageWriter {
  public:
    ImageWriter(std::string folder, ImageFormat format);
    ImageWriter(const ImageWriter&) = delete;
    ImageWriter& operator=(const ImageWriter&) = delete;
    ~ImageWriter();

    // False when memory cannot be had.
    bool Allocate();
    bool Write(uint32_t packetIndex, const FrameSlot& slot);

  private:
    struct Buffers;
    bool WriteFile(const std::string& path, int32_t width, int32_t height);

    std::string folder;
    ImageFormat format;
    DrawnPicture drawn;
    std::unique_ptr<Buffers> buffers;
};

}  // namespace qv::tool
