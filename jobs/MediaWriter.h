// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "util/AtomicFile.h"

struct AVCodec;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

namespace qv {

enum class MediaContainer { kMp4, kMkv };
enum class MediaVideo { kH264, kFfv1 };

// How the pictures go into the file.
struct MediaVideoSettings {
    MediaVideo codec = MediaVideo::kH264;
    int crf = 18;                   // H.264 only
    std::string preset = "medium";  // H.264 only
    int threads = 1;
};

// The line a report and the file's own metadata give for the pictures:
// "re-encoded: H.264 High yuv420p CRF 18 preset medium" or "lossless: FFV1 yuv411p".
std::string PictureHandlingText(const MediaVideoSettings& settings);

// The encoder of libavcodec that makes codecName's streams, or nullptr with the reason
// naming the library and what it lacks.
const AVCodec* FindMediaEncoder(const char* encoderName, const char* what, std::string& reason);

// A film for other players written with FFmpeg's libraries: one video stream of 4:1:1
// pictures as the y4m export frames them (planes Y, blue difference, red difference), each
// at its own time in ms (time base 1/1000), optionally one text subtitle stream and one
// sound stream, and the container's metadata. The file appears at Close, whole, or not at
// all. One thread.
class MediaWriter {
  public:
    MediaWriter();
    MediaWriter(const MediaWriter&) = delete;
    MediaWriter& operator=(const MediaWriter&) = delete;
    ~MediaWriter();

    struct Setup {
        MediaContainer container = MediaContainer::kMp4;
        MediaVideoSettings video;
        int32_t width = 0;
        int32_t height = 0;
        // About how many pictures a second (the encoder's level and rate control).
        uint32_t rateNumerator = 25;
        uint32_t rateDenominator = 1;
        bool subtitles = true;
        // Sample rate of 16-bit mono sound; 0 for none.
        int32_t soundRate = 0;
        // Container metadata, in order; creation_time as ISO 8601 among them.
        std::vector<std::pair<std::string, std::string>> metadata;
    };

    // Creates the output (not one of keepIntact; "-" for an MKV on standard output) and
    // writes its header.
    bool Open(const std::string& path, const Setup& setup, std::span<const std::string> keepIntact);
    // The next picture, at timeMs from the start of the film (rising); frame holds the three
    // planes of width x height 4:1:1 in that order. cue is its subtitle text.
    bool WritePicture(const uint8_t* frame, int64_t timeMs, const std::string& cue);
    // Sound samples that follow the ones before; the first plays at the film's start.
    bool WriteSound(std::span<const int16_t> samples);
    // Ends the streams (the last picture stays lastHoldMs), writes the index and makes the
    // file appear.
    bool Close(int64_t lastHoldMs);
    // Why Open, a write or Close failed.
    const std::string& Reason() const { return reason; }

  private:
    bool OpenVideo(const Setup& setup);
    bool OpenSubtitles();
    bool OpenSound(int32_t rate);
    bool SendPicture(int64_t durationMs);
    bool SendSound(bool flush);
    bool Drain(AVCodecContext* codec, AVStream* stream);
    bool WriteCue(int64_t durationMs);
    bool Fail(const std::string& text);
    bool FailWith(int error, const char* doing);

    AtomicOutput output;
    std::string reason;
    bool failed = false;
    MediaContainer container = MediaContainer::kMp4;
    int32_t width = 0;
    int32_t height = 0;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVStream* videoStream = nullptr;
    AVCodecContext* subtitle = nullptr;
    AVStream* subtitleStream = nullptr;
    AVCodecContext* sound = nullptr;
    AVStream* soundStream = nullptr;
    SwsContext* scale = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* soundFrame = nullptr;
    AVPacket* packet = nullptr;
    // The picture waits until the next one says how long it stays.
    std::vector<uint8_t> held;
    std::optional<int64_t> heldMs;
    std::string heldCue;
    // Duration of each picture sent to the encoder, by its time, until its packet is out.
    std::map<int64_t, int64_t> durations;
    std::vector<int16_t> pendingSound;
    int64_t soundSamples = 0;
    bool headerWritten = false;
    bool streamed = false;
};

}  // namespace qv
