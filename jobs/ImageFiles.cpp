// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/ImageFiles.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <new>

#include "presentation/JpegWriter.h"
#include "presentation/PngWriter.h"
#include "util/AtomicFile.h"
#include "util/PartialOutputs.h"

namespace qv {
namespace {

// Turns pictures into PPM, PNG or JPEG files, one per call. Allocate must have succeeded before
// Write, which draws the picture, reorders its colours into the one shared buffer and builds the
// file name. WriteFile then encodes that buffer under a temporary name and commits it. Only
// committed paths are remembered, and RemoveWritten works from that list.
constexpr int32_t kJpegQuality = 100;
constexpr size_t kLargestPixels = 4 * static_cast<size_t>(DrawnPicture::kLargestLuma);

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OutputFile = std::unique_ptr<std::FILE, FileCloser>;

// Serves both as the file suffix and as the name ParseImageFormat accepts, so a change here
// changes both.
const char* ExtensionOf(ImageFormat format) {
    switch (format) {
        case ImageFormat::kPng:
            return "png";
        case ImageFormat::kJpg:
            return "jpg";
        case ImageFormat::kPpm:
            break;
    }
    return "ppm";
}

bool WriteAll(std::FILE* file, const void* bytes, size_t size) {
    return std::fwrite(bytes, 1, size, file) == size;
}

}  // namespace

// Red-green-blue rows.
struct ImageWriter::Buffers {
    // A failed allocation leaves a null pointer instead of throwing; Allocate checks for it.
    std::unique_ptr<uint8_t[]> rgb{new (std::nothrow) uint8_t[kLargestPixels * 3]};
};

// The match is exact, so "PNG" is refused, and `format` keeps its value when nothing matches.
bool ParseImageFormat(const std::string& name, ImageFormat& format) {
    for (const ImageFormat candidate : {ImageFormat::kPpm, ImageFormat::kPng, ImageFormat::kJpg}) {
        if (name == ExtensionOf(candidate)) {
            format = candidate;
            return true;
        }
    }
    return false;
}

ImageWriter::ImageWriter(std::string folder, ImageFormat format,
                         std::vector<std::string> keepIntact)
    : folder(std::move(folder)), format(format), keepIntact(std::move(keepIntact)) {}

void ImageWriter::RemoveWritten() {
    for (const std::string& path : written) {
        PartialOutputs::RemoveFile(path);
    }
    // Forgets the paths, so a second call does not remove files made under those names since.
    written.clear();
}

// Defined here because deleting the Buffers behind the unique_ptr needs the complete type, which
// the header only declares.
ImageWriter::~ImageWriter() = default;

bool ImageWriter::Allocate() {
    buffers.reset(new (std::nothrow) Buffers);
    if (!buffers || !buffers->rgb || !drawn.Allocate()) {
        return false;
    }
    return true;
}

bool ImageWriter::Write(uint32_t packetIndex, const SourcePicture& picture) {
    if (!drawn.DrawPixels(PlanesOf(picture.planes))) {
        return false;
    }
    const size_t count = static_cast<size_t>(drawn.Width()) * drawn.Height();
    const uint8_t* bgr = drawn.Pixels();
    uint8_t* rgb = buffers->rgb.get();
    for (size_t i = 0; i < count * 3; i += 3) {
        // The drawn pixels are blue, green, red: bytes 10, 20, 30 become 30, 20, 10.
        rgb[i] = bgr[i + 2];
        rgb[i + 1] = bgr[i + 1];
        rgb[i + 2] = bgr[i];
    }
    char name[48];
    // Packet 42 at 1,500 ms as PNG becomes "000042_0000001500.png". The padding lets names sort in
    // packet order up to packet 999,999.
    std::snprintf(name, sizeof name, "%06u_%010d.%s", packetIndex,
                  static_cast<int32_t>(picture.timeMs), ExtensionOf(format));
    return WriteFile((std::filesystem::path(folder) / name).string(), drawn.Width(),
                     drawn.Height());
}

bool ImageWriter::WriteFile(const std::string& path, int32_t width, int32_t height) {
    AtomicOutput output;
    if (!output.Create(path, keepIntact)) {
        reason = output.Reason();
        return false;
    }
    // Cleared so that an error left by earlier work is not reported as the cause of this one.
    errno = 0;
    bool done = false;
    if (format == ImageFormat::kJpg) {
        done = WriteJpegFile(output.TemporaryPath(), buffers->rgb.get(), width, height,
                             kJpegQuality) == 1;
    } else if (OutputFile out(std::fopen(output.TemporaryPath().c_str(), "wb")); out) {
        // Buffered bytes may fail to reach the disk only at fclose, so its result counts.
        // release() hands the file over first, so FileCloser does not close it again.
        done = WriteContent(out.get(), width, height) && std::fclose(out.release()) == 0;
    }
    if (!done) {
        output.Failed(errno);
    }
    // Reached after a failure too: the code counts on Commit to refuse once Failed was called, and
    // takes the reason from there.
    if (!output.Commit()) {
        reason = output.Reason();
        return false;
    }
    written.push_back(path);
    return true;
}

bool ImageWriter::WriteContent(std::FILE* out, int32_t width, int32_t height) {
    const uint8_t* rgb = buffers->rgb.get();
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    if (format == ImageFormat::kPpm) {
        // The rows follow the text header directly, three bytes a pixel without padding, which is
        // the layout the buffer already has.
        return std::fprintf(out, "P6\n%d %d\n255\n", width, height) > 0 &&
               WriteAll(out, rgb, rowBytes * height);
    }
    return WritePngFile(out, rgb, width, height);
}

}  // namespace qv
