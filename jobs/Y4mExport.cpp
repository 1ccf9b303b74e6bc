// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/Y4mExport.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <numeric>
#include <utility>

namespace qv {
namespace {

// Turns decoded pictures into an uncompressed YUV4MPEG2 video and a text file of frame times.
// Y4mFramer fits each picture into one fixed frame; Y4mWriter writes frames in order through
// WriteFrame, or at computed places through PutFrame and RepeatFrame with the times added by
// PutTime. Placed frames need Open first, because their offsets count from the length of the
// header it writes. The first failure Check sees is remembered and fails the later checked writes,
// and Close commits the files only if nothing failed.
constexpr uint8_t kBlackLuma = 16;
// 128 is the zero point of a colour difference, so together with luma 16, black in limited video
// range, the filling has no tint.
constexpr uint8_t kNeutralChroma = 128;

// Copies a plane of sourceWidth x sourceHeight into one of width x height from the top
// left, cutting what lies outside and filling what is not covered.
void FitPlane(const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight, uint8_t* out,
              int32_t width, int32_t height, uint8_t fill) {
    // A 352 x 240 plane fitted into 320 x 288 gives 320 bytes from each of 240 rows, then 48 rows
    // of filling.
    const int32_t copied = std::min(sourceWidth, width);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = out + static_cast<size_t>(y) * width;
        // Stays 0 for rows below the source, so the memset then fills the whole row instead of
        // only its right end.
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
    // Stands when there are fewer than two packets, no duration, or a reduced numerator too large
    // for 32 bits.
    numerator = 25;
    denominator = 1;
    if (videoPackets < 2 || durationMs == 0) {
        return;
    }
    // 251 packets in 10000 ms give 250000 / 10000, reduced to 25/1. The product needs 64 bits, as
    // it passes the 32-bit range from about 4.3 million packets.
    const uint64_t frames = uint64_t{videoPackets - 1} * 1000;
    const uint64_t divisor = std::gcd(frames, uint64_t{durationMs});
    const uint64_t top = frames / divisor;
    const uint64_t bottom = durationMs / divisor;
    if (top <= UINT32_MAX) {
        numerator = static_cast<uint32_t>(top);
        denominator = static_cast<uint32_t>(bottom);
    }
}

bool Y4mFramer::Allocate(int32_t frameWidth, int32_t frameHeight) {
    width = frameWidth;
    height = frameHeight;
    const size_t luma = static_cast<size_t>(width) * height;
    // Each chroma plane takes a quarter of the luma: 352 x 288 needs 101376 + 2 * 25344 = 152064
    // bytes.
    frameBytes = luma + 2 * (luma / 4);
    frame.reset(new (std::nothrow) uint8_t[frameBytes]);
    if (!frame || !drawn.Allocate()) {
        return false;
    }
    std::memset(frame.get(), kBlackLuma, luma);
    std::memset(frame.get() + luma, kNeutralChroma, frameBytes - luma);
    return true;
}

bool Y4mFramer::Draw(const PicturePlanes& picture) {
    if (!drawn.DrawPlanes(picture)) {
        return false;
    }
    const int32_t drawnWidth = drawn.Width();
    const int32_t drawnHeight = drawn.Height();
    fitted = drawnWidth != width || drawnHeight != height;
    const size_t luma = static_cast<size_t>(width) * height;
    FitPlane(drawn.Y(), drawnWidth, drawnHeight, frame.get(), width, height, kBlackLuma);
    // In 4:1:1 the chroma planes are a quarter as wide as the luma but keep its full height. V
    // comes before U here; exchanging them would swap the two colour differences in the file.
    FitPlane(drawn.V(), drawnWidth / 4, drawnHeight, frame.get() + luma, width / 4, height,
             kNeutralChroma);
    FitPlane(drawn.U(), drawnWidth / 4, drawnHeight, frame.get() + luma + luma / 4, width / 4,
             height, kNeutralChroma);
    return true;
}

// Without a Close the outputs go with their temporary files.
Y4mWriter::~Y4mWriter() {
    // Close sets both pointers to null, so a file it has closed is not closed again here.
    for (std::FILE* file : {video, times}) {
        if (file != nullptr) {
            std::fclose(file);
        }
    }
}

bool Y4mWriter::Open(const std::string& path, int32_t frameWidth, int32_t frameHeight,
                     uint32_t rateNumerator, uint32_t rateDenominator,
                     std::span<const std::string> keepIntact) {
    if (!framer.Allocate(frameWidth, frameHeight)) {
        return Check(false, videoOutput);
    }
    if (!videoOutput.Create(path, keepIntact) ||
        !timesOutput.Create(path + ".timestamps", keepIntact)) {
        failed = true;
        return false;
    }
    // Opened for reading as well, since RepeatFrame copies a frame that is already in this file.
    video = std::fopen(videoOutput.TemporaryPath().c_str(), "w+b");
    if (!Check(video != nullptr, videoOutput)) {
        return false;
    }
    times = std::fopen(timesOutput.TemporaryPath().c_str(), "w");
    if (!Check(times != nullptr, timesOutput)) {
        return false;
    }
    const int header = std::fprintf(video, "YUV4MPEG2 W%d H%d F%u:%u Ip A1:1 C411\n", frameWidth,
                                    frameHeight, rateNumerator, rateDenominator);
    headerBytes = header > 0 ? static_cast<uint64_t>(header) : 0;
    // PutFrame writes past the stream: the header must be in the file first.
    return Check(header > 0 && std::fflush(video) == 0, videoOutput) &&
           Check(placed.Start(fileno(video), framer.FrameBytes()), videoOutput) &&
           Check(std::fputs("# timestamp format v2\n", times) >= 0, timesOutput);
}

bool Y4mWriter::OpenStream(int32_t frameWidth, int32_t frameHeight, uint32_t rateNumerator,
                           uint32_t rateDenominator) {
    // Set before the first Check, which uses it to choose where the reason is stored.
    streamed = true;
    if (!framer.Allocate(frameWidth, frameHeight)) {
        return Check(false, videoOutput);
    }
    // The stream owns a duplicate, so closing it in Close leaves the process's standard output
    // open.
    const int descriptor = dup(STDOUT_FILENO);
    video = descriptor >= 0 ? fdopen(descriptor, "wb") : nullptr;
    // fdopen takes over the descriptor only when it succeeds; otherwise it has to be closed here.
    if (video == nullptr && descriptor >= 0) {
        close(descriptor);
    }
    return Check(video != nullptr, videoOutput) &&
           Check(std::fprintf(video, "YUV4MPEG2 W%d H%d F%u:%u Ip A1:1 C411\n", frameWidth,
                              frameHeight, rateNumerator, rateDenominator) > 0,
                 videoOutput);
}

// Keeps the reason of the first failure only, and from then on returns false even for a write that
// succeeded. It reads errno, so it has to directly follow the call it judges.
bool Y4mWriter::Check(bool written, AtomicOutput& output) {
    if (!written && !failed) {
        if (streamed) {
            streamReason = std::string("standard output: ") + std::strerror(errno);
        } else {
            output.Failed(errno);
        }
        failed = true;
    }
    return !failed;
}

std::string Y4mWriter::Reason() const {
    if (streamed) {
        return streamReason;
    }
    return !videoOutput.Reason().empty() ? videoOutput.Reason() : timesOutput.Reason();
}

namespace {
constexpr const char* kFrameTag = PlacedFrameWriter::kFrameTag;
constexpr size_t kFrameTagBytes = PlacedFrameWriter::kFrameTagBytes;
}  // namespace

bool Y4mWriter::WriteFrame(const SourcePicture& picture) {
    if (picture.shown) {
        if (!framer.Draw(PlanesOf(picture.planes))) {
            return false;
        }
        fitted += framer.Fitted() ? 1 : 0;
    }
    // A picture that is not shown skips the drawing above, so the frame still holds the previous
    // picture, or black at the start, and is written again. For standard output times is null and
    // only the frame goes out.
    return !failed &&
           Check(std::fwrite(kFrameTag, 1, kFrameTagBytes, video) == kFrameTagBytes &&
                     std::fwrite(framer.Frame(), 1, framer.FrameBytes(), video) ==
                         framer.FrameBytes(),
                 videoOutput) &&
           (times == nullptr ||
            Check(std::fprintf(times, "%d\n", static_cast<int32_t>(picture.timeMs)) >= 0,
                  timesOutput));
}

// All frames take the same space, a tag and the planes, so frame 0 starts at headerBytes and frame
// n after n such records.
uint64_t Y4mWriter::FrameOffset(uint64_t number) const {
    return headerBytes + number * (kFrameTagBytes + framer.FrameBytes());
}

bool Y4mWriter::PutFrame(uint64_t number, const uint8_t* frameBytes) {
    // The header went out through the stream before any frame is put.
    return placed.Put(FrameOffset(number), frameBytes);
}

// The copy reads from the file, so frame `number` must have been put before. For -1 it writes this
// writer's own framer, which is black as long as nothing was drawn through WriteFrame.
bool Y4mWriter::RepeatFrame(int64_t number) {
    if (number < 0) {
        return PutFrame(0, framer.Frame());
    }
    const uint64_t from = FrameOffset(static_cast<uint64_t>(number));
    return placed.Copy(from, FrameOffset(static_cast<uint64_t>(number) + 1));
}

bool Y4mWriter::PutTime(int32_t timeMs, bool fittedPicture) {
    // Counted here because PutFrame receives bare bytes and cannot tell whether the picture was
    // fitted.
    fitted += fittedPicture ? 1 : 0;
    return !failed && Check(std::fprintf(times, "%d\n", timeMs) >= 0, timesOutput);
}

bool Y4mWriter::KeepFrames(uint64_t frames) {
    // PutFrame and RepeatFrame do not pass through Check; their error waits in placed and is taken
    // over here, unless an earlier failure already gave the reason.
    const int placedError = placed.Error();
    if (placedError != 0 && !failed) {
        videoOutput.Failed(placedError);
        failed = true;
    }
    // The offset of frame `frames` is the end of the one before it, so keeping 0 frames leaves
    // just the header.
    return !failed &&
           Check(std::fflush(video) == 0 &&
                     ftruncate(fileno(video), static_cast<off_t>(FrameOffset(frames))) == 0,
                 videoOutput);
}

bool Y4mWriter::Close() {
    const int placedError = placed.Error();
    if (placedError != 0 && !failed) {
        videoOutput.Failed(placedError);
        failed = true;
    }
    const std::pair<std::FILE**, AtomicOutput*> files[] = {{&video, &videoOutput},
                                                           {&times, &timesOutput}};
    for (const auto& [file, output] : files) {
        if (*file != nullptr) {
            // Buffered data may reach the file only at fclose, so its result counts as a write.
            // Both files are closed even after a failure.
            const bool closed = std::fclose(*file) == 0;
            *file = nullptr;
            Check(closed, *output);
        }
    }
    // Standard output has no temporary files to commit or discard.
    if (streamed) {
        return !failed;
    }
    // The times are committed only after the video was; if either commit fails, both outputs are
    // discarded.
    if (failed || !videoOutput.Commit() || !timesOutput.Commit()) {
        failed = true;
        videoOutput.Discard();
        timesOutput.Discard();
        return false;
    }
    return true;
}

}  // namespace qv
