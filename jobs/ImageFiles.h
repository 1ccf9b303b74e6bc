// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/PictureSource.h"
#include "presentation/DrawnPicture.h"

namespace qv {

enum class ImageFormat { kPpm, kPng, kJpg };

// "ppm", "png" or "jpg"; false for anything else.
bool ParseImageFormat(const std::string& name, ImageFormat& format);

// Writes shown pictures as the window draws them before stretching (widened when not
// 4:3, enlarged when coded at half size) into a folder, one file per picture named
// <packetIndex>_<timeMs>.<format> with both numbers zero-padded.
class ImageWriter {
  public:
    // No picture may replace one of keepIntact (the recording and its companions).
    ImageWriter(std::string folder, ImageFormat format, std::vector<std::string> keepIntact);
    ImageWriter(const ImageWriter&) = delete;
    ImageWriter& operator=(const ImageWriter&) = delete;
    ~ImageWriter();

    // False when memory cannot be had.
    bool Allocate();
    // Each picture appears whole or not at all (written under a temporary name).
    bool Write(uint32_t packetIndex, const SourcePicture& picture);
    // Why a Write failed: the file and the system's reason.
    const std::string& Reason() const { return reason; }
    // Removes every picture written so far, after a failure.
    void RemoveWritten();
    // The paths of the pictures written so far.
    const std::vector<std::string>& Written() const { return written; }

  private:
    struct Buffers;
    bool WriteFile(const std::string& path, int32_t width, int32_t height);
    bool WriteContent(std::FILE* out, int32_t width, int32_t height);

    std::string folder;
    ImageFormat format;
    std::vector<std::string> keepIntact;
    std::vector<std::string> written;
    std::string reason;
    DrawnPicture drawn;
    std::unique_ptr<Buffers> buffers;
};

}  // namespace qv
