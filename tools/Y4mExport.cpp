/*
 * Turns frame slots into a raw video stream and a text file of times, one line for each frame.
 * Open fixes the frame size, blackens the single frame buffer and writes both headers, so it must
 * succeed before WriteFrame is called. WriteFrame draws a slot, fits the result into that buffer
 * and writes the buffer whole; a slot without a picture skips the drawing and so repeats it. The
 * first write error is kept and makes later calls report failure.
 */
#include "tools/Y4mExport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <numeric>

namespace qv::tool {
namespace {

constexpr uint8_t kBlackLuma = 16;
constexpr uint8_t kNeutralChroma = 128;

// Copies a plane of sourceWidth x sourceHeight into one of width x height from the top
// left, cutting what lies outside and filling what is not covered.
void FitPlane(const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight, uint8_t* out,
              int32_t width, int32_t height, uint8_t fill) {
    // For 320x240 into 640x480, rows 0 to 239 take 320 bytes and 320 of fill; rows 240 to 479 are
    // all fill.
    const int32_t copied = std::min(sourceWidth, width);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = out + static_cast<size_t>(y) * width;
        int32_t done = 0;
        if (y < sourceHeight) {
            std::memcpy(row, source + static_cast<size_t>(y) * sourceWidth, copied);
            done = copied;
        }
        std::memset(row + done, fill, static_cast<size_t>(width - done));
    }
}

}  // namespace

void NominalFrameRate(uint32_t videoPackets, uint32_t durationMs, uint32_t& numerator,
                      uint32_t& denominator) {
    numerator = 25;
    denominator = 1;
    if (videoPackets < 2 || durationMs == 0) {
        return;
    }
    // Widened because the product can exceed 32 bits. 16 packets in 2000 ms give 15000 / 2000,
    // reduced to 15/2. A numerator still too large leaves 25/1.
    const uint64_t frames = uint64_t{videoPackets - 1} * 1000;
    const uint64_t divisor = std::gcd(frames, uint64_t{durationMs});
    const uint64_t top = frames / divisor;
    const uint64_t bottom = durationMs / divisor;
    if (top <= UINT32_MAX) {
        numerator = static_cast<uint32_t>(top);
        denominator = static_cast<uint32_t>(bottom);
    }
}

Y4mWriter::~Y4mWriter() {
    // The result is lost here; call Close first to learn of a failure.
    Close();
}

bool Y4mWriter::Open(const std::string& path, int32_t frameWidth, int32_t frameHeight,
                     uint32_t rateNumerator, uint32_t rateDenominator) {
    width = frameWidth;
    height = frameHeight;
    const size_t luma = static_cast<size_t>(width) * height;
    // Each chroma plane has a quarter of the width at full height: 640x480 takes 307200 + 2 *
    // 76800 = 460800 bytes.
    frameBytes = luma + 2 * (luma / 4);
    frame.reset(new (std::nothrow) uint8_t[frameBytes]);
    if (!frame || !drawn.Allocate()) {
        return false;
    }
    std::memset(frame.get(), kBlackLuma, luma);
    std::memset(frame.get() + luma, kNeutralChroma, frameBytes - luma);
    video = std::fopen(path.c_str(), "wb");
    times = std::fopen((path + ".timestamps").c_str(), "w");
    if (video == nullptr || times == nullptr) {
        return false;
    }
    return std::fprintf(video, "YUV4MPEG2 W%d H%d F%u:%u Ip A1:1 C411\n", width, height,
                        rateNumerator, rateDenominator) > 0 &&
           std::fputs("# timestamp format v2\n", times) >= 0;
}

void Y4mWriter::Fit() {
    const int32_t drawnWidth = drawn.Width();
    const int32_t drawnHeight = drawn.Height();
    if (drawnWidth != width || drawnHeight != height) {
        ++fitted;
    }
    const size_t luma = static_cast<size_t>(width) * height;
    FitPlane(drawn.Y(), drawnWidth, drawnHeight, frame.get(), width, height, kBlackLuma);
    // V goes before U, as the file order wants.
    FitPlane(drawn.V(), drawnWidth / 4, drawnHeight, frame.get() + luma, width / 4, height,
             kNeutralChroma);
    FitPlane(drawn.U(), drawnWidth / 4, drawnHeight, frame.get() + luma + luma / 4, width / 4,
             height, kNeutralChroma);
}

bool Y4mWriter::WriteFrame(const FrameSlot& slot) {
    if (slot.noPicture == 0) {
        if (!drawn.DrawPlanes({slot.y.get(), slot.u.get(), slot.v.get(), slot.width, slot.height,
                               slot.halfSize})) {
            return false;
        }
        Fit();
    }
    static constexpr char kFrameTag[] = "FRAME\n";
    // Once failed, the short circuit keeps anything more from being written.
    failed = failed ||
             std::fwrite(kFrameTag, 1, sizeof kFrameTag - 1, video) != sizeof kFrameTag - 1 ||
             std::fwrite(frame.get(), 1, frameBytes, video) != frameBytes ||
             std::fprintf(times, "%d\n", slot.timeMs) < 0;
    return !failed;
}

bool Y4mWriter::Close() {
    for (std::FILE** file : {&video, &times}) {
        if (*file != nullptr) {
            // fclose writes out buffered data, so its result counts. It stands first so that it
            // runs even after an earlier failure; the null keeps a second Close from closing
            // again.
            failed = std::fclose(*file) != 0 || failed;
            *file = nullptr;
        }
    }
    return !failed;
}

}  // namespace qv::tool
