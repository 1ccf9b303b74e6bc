// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/MediaWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace qv {
namespace {

// Encodes pictures, a text cue for each when subtitles are on, and optional mono sound into an MP4
// or Matroska file through FFmpeg. Open comes first, then WritePicture and WriteSound as film time
// goes on, then Close, which alone commits the file. A picture is held back until the next one
// arrives, because its duration is the gap between them. Encoded pictures and sound reach the
// muxer through Drain, cues through WriteCue, and all share one packet. The first failure is kept
// and makes later writes return false.
constexpr AVRational kMillisecond = {1, 1000};

// What the text encoders take as the style of their cues.
constexpr char kCueStyle[] =
    "[Script Info]\r\nScriptType: v4.00+\r\nPlayResX: 384\r\nPlayResY: 288\r\n\r\n"
    "[V4+ Styles]\r\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, "
    "OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, "
    "Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\r\n"
    "Style: Default,Arial,16,&Hffffff,&Hffffff,&H0,&H0,0,0,0,0,100,100,0,0,1,1,0,2,10,10,10,0"
    "\r\n\r\n[Events]\r\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, "
    "Effect, Text\r\n";

std::string ErrorText(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

// The system's error number behind an FFmpeg error, or 0.
int SystemError(int error) {
    // FFmpeg passes system errors on as small negative numbers, so -28 gives 28. Its own error
    // codes are tags far below -4096 and give 0.
    return error < 0 && error > -4096 ? -error : 0;
}

}  // namespace

std::string PictureHandlingText(const MediaVideoSettings& settings) {
    if (settings.codec == MediaVideo::kFfv1) {
        return "lossless: FFV1 yuv411p";
    }
    return "re-encoded: H.264 High yuv420p CRF " + std::to_string(settings.crf) + " preset " +
           settings.preset;
}

// On null the reason is already filled in; the Open methods then pass it to Fail to mark the
// writer as failed.
const AVCodec* FindMediaEncoder(const char* encoderName, const char* what, std::string& reason) {
    const AVCodec* codec = avcodec_find_encoder_by_name(encoderName);
    if (codec == nullptr) {
        reason = std::string("the installed libavcodec (" LIBAVCODEC_IDENT ") has no ") +
                 encoderName + " encoder: " + what + " cannot be written";
    }
    return codec;
}

MediaWriter::MediaWriter() = default;

MediaWriter::~MediaWriter() {
    // Freeing the format context does not close its file, so that comes first. After Close the
    // pointer is null already. The free calls below accept null, so a writer that was only partly
    // opened can be destroyed as well.
    if (format != nullptr && format->pb != nullptr) {
        avio_closep(&format->pb);
    }
    avformat_free_context(format);
    avcodec_free_context(&video);
    avcodec_free_context(&subtitle);
    avcodec_free_context(&sound);
    sws_freeContext(scale);
    av_frame_free(&picture);
    av_frame_free(&soundFrame);
    av_packet_free(&packet);
}

bool MediaWriter::Fail(const std::string& text) {
    // Later errors are mostly consequences of the first, so only that one is kept.
    if (!failed) {
        reason = text;
        failed = true;
    }
    return false;
}

bool MediaWriter::FailWith(int error, const char* doing) {
    if (failed) {
        return false;
    }
    // System errors such as a full disk are worded by the output, with its file. EINVAL is left
    // out because FFmpeg also returns it for arguments it rejects itself, where the system's text
    // would mislead.
    if (const int system = SystemError(error); system != 0 && system != EINVAL) {
        if (streamed) {
            return Fail(std::string("standard output: ") + std::strerror(system));
        }
        output.Failed(system);
        return Fail(output.Reason());
    }
    return Fail((streamed ? std::string("standard output") : output.FinalPath().string()) + ": " +
                doing + ": " + ErrorText(error));
}

// Works in the order encoders, output file, muxer, streams, header. Each step needs the ones
// before it: a stream takes its parameters from an opened encoder, and the header describes every
// stream.
bool MediaWriter::Open(const std::string& path, const Setup& setup,
                       std::span<const std::string> keepIntact) {
    // Failures are ours to say, once, with the file's name.
    av_log_set_level(AV_LOG_QUIET);
    container = setup.container;
    width = setup.width;
    height = setup.height;
    packet = av_packet_alloc();
    picture = av_frame_alloc();
    if (packet == nullptr || picture == nullptr) {
        return Fail("out of memory");
    }
    // Every encoder is found before anything is created, so a missing one leaves nothing.
    if (!OpenVideo(setup) || (setup.subtitles && !OpenSubtitles()) ||
        (setup.soundRate > 0 && !OpenSound(setup.soundRate))) {
        return false;
    }
    // "-" is standard output: written in order, with no index to come back for.
    streamed = path == "-";
    if (streamed && container == MediaContainer::kMp4) {
        return Fail("an MP4 cannot go to standard output: its index goes to the front at the end");
    }
    if (!streamed && !output.Create(path, keepIntact)) {
        return Fail(output.Reason());
    }
    // "pipe:1" is FFmpeg's name for file descriptor 1, standard output.
    const std::string target = streamed ? std::string("pipe:1") : output.TemporaryPath();
    // The container is given by name, so the muxer is not guessed from the ending of the temporary
    // path.
    const char* name = container == MediaContainer::kMp4 ? "mp4" : "matroska";
    // The muxer reopens the file by this name to move the index to the front.
    if (avformat_alloc_output_context2(&format, nullptr, name, target.c_str()) < 0 ||
        format == nullptr) {
        return Fail("libavformat " LIBAVFORMAT_IDENT " cannot write " + std::string(name));
    }
    // Copies the opened encoder's parameters into a new stream. The time base set here is only a
    // wish: writing the header may change it, which is why packets are rescaled to
    // stream->time_base when they are written.
    const auto addStream = [&](AVCodecContext* codec, AVStream*& stream) {
        stream = avformat_new_stream(format, nullptr);
        if (stream == nullptr || avcodec_parameters_from_context(stream->codecpar, codec) < 0) {
            return Fail("out of memory");
        }
        stream->time_base = codec == subtitle ? AVRational{1, 1000000} : codec->time_base;
        return true;
    };
    // Streams are numbered in the order they are added: pictures first, then subtitles, then
    // sound.
    if (!addStream(video, videoStream) || (subtitle && !addStream(subtitle, subtitleStream)) ||
        (sound && !addStream(sound, soundStream))) {
        return false;
    }
    // av_dict_set copies key and value, so the setup need not outlive this call.
    for (const auto& [key, value] : setup.metadata) {
        av_dict_set(&format->metadata, key.c_str(), value.c_str(), 0);
    }
    if (const int opened = avio_open(&format->pb, target.c_str(), AVIO_FLAG_WRITE); opened < 0) {
        return FailWith(opened, "cannot be opened");
    }
    AVDictionary* options = nullptr;
    if (container == MediaContainer::kMp4) {
        // The index at the front: a player can start before the whole file is there.
        av_dict_set(&options, "movflags", "+faststart", 0);
    }
    const int written = avformat_write_header(format, &options);
    // The muxer takes out the options it used and leaves the others, so the dictionary is freed
    // whether or not the header was written.
    av_dict_free(&options);
    if (written < 0) {
        return FailWith(written, "cannot be started");
    }
    // Lets Close tell a film that was begun from one that was never opened.
    headerWritten = true;
    return true;
}

bool MediaWriter::OpenVideo(const Setup& setup) {
    const bool h264 = setup.video.codec == MediaVideo::kH264;
    const AVCodec* codec =
        FindMediaEncoder(h264 ? "libx264" : "ffv1", h264 ? "H.264" : "FFV1", reason);
    if (codec == nullptr) {
        return Fail(reason);
    }
    video = avcodec_alloc_context3(codec);
    if (video == nullptr) {
        return Fail("out of memory");
    }
    video->width = width;
    video->height = height;
    // With milliseconds as the time base, a picture's time serves directly as its timestamp and
    // uneven gaps are kept. The frame rate below is only nominal.
    video->time_base = kMillisecond;
    video->framerate = {static_cast<int>(setup.rateNumerator),
                        static_cast<int>(setup.rateDenominator)};
    video->sample_aspect_ratio = {1, 1};
    video->pix_fmt = h264 ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_YUV411P;
    // The decoder's colours: BT.601 in the limited range.
    video->color_range = AVCOL_RANGE_MPEG;
    video->colorspace = AVCOL_SPC_SMPTE170M;
    video->color_primaries = AVCOL_PRI_SMPTE170M;
    video->color_trc = AVCOL_TRC_SMPTE170M;
    video->thread_count = std::max(setup.video.threads, 1);
    // Puts the codec's setup data into the header instead of the stream, where MP4 and Matroska
    // expect it for H.264.
    if (container == MediaContainer::kMp4 || h264) {
        video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if (h264) {
        // These are private options of the encoder and take effect only when set before
        // avcodec_open2.
        av_opt_set(video->priv_data, "preset", setup.video.preset.c_str(), 0);
        av_opt_set(video->priv_data, "profile", "high", 0);
        av_opt_set_double(video->priv_data, "crf", setup.video.crf, 0);
    } else {
        // Every picture a key picture, in slices that are checked on reading.
        video->gop_size = 1;
        // Level 3 selects FFV1 version 3, the version that has the slice checksums switched on
        // below.
        video->level = 3;
        video->slices = 4;
        av_opt_set_int(video->priv_data, "slicecrc", 1, 0);
    }
    if (const int opened = avcodec_open2(video, codec, nullptr); opened < 0) {
        return Fail(std::string(codec->name) + " encoder cannot be opened: " + ErrorText(opened));
    }
    picture->format = video->pix_fmt;
    picture->width = width;
    picture->height = height;
    // One frame with its buffers serves for every picture; SendPicture refills it.
    if (av_frame_get_buffer(picture, 0) < 0) {
        return Fail("out of memory");
    }
    // The size stays the same and only the chroma layout changes: for 352 by 288, planes of 88 by
    // 288 become 176 by 144. For FFV1 `scale` stays null, which SendPicture takes as the sign to
    // copy the planes unchanged.
    if (h264) {
        scale = sws_getContext(width, height, AV_PIX_FMT_YUV411P, width, height, AV_PIX_FMT_YUV420P,
                               SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (scale == nullptr) {
            return Fail("libswscale cannot convert 4:1:1 to 4:2:0");
        }
    }
    return true;
}

bool MediaWriter::OpenSubtitles() {
    // MP4 carries text as mov_text, Matroska as SubRip; both encoders take their cues in ASS form,
    // hence the style header below.
    const bool mp4 = container == MediaContainer::kMp4;
    const AVCodec* codec = FindMediaEncoder(mp4 ? "mov_text" : "subrip",
                                            mp4 ? "MP4 text subtitles" : "SRT subtitles", reason);
    if (codec == nullptr) {
        return Fail(reason);
    }
    subtitle = avcodec_alloc_context3(codec);
    if (subtitle == nullptr) {
        return Fail("out of memory");
    }
    subtitle->time_base = kMillisecond;
    subtitle->width = width;
    subtitle->height = height;
    const size_t styleBytes = sizeof kCueStyle;
    // Allocated with FFmpeg's allocator because the codec context owns the header and frees it.
    // The copy includes the closing zero byte, while the size given below leaves it out.
    subtitle->subtitle_header = static_cast<uint8_t*>(av_mallocz(styleBytes));
    if (subtitle->subtitle_header == nullptr) {
        return Fail("out of memory");
    }
    std::memcpy(subtitle->subtitle_header, kCueStyle, styleBytes);
    subtitle->subtitle_header_size = static_cast<int>(styleBytes - 1);
    if (const int opened = avcodec_open2(subtitle, codec, nullptr); opened < 0) {
        return Fail(std::string(codec->name) + " encoder cannot be opened: " + ErrorText(opened));
    }
    return true;
}

bool MediaWriter::OpenSound(int32_t rate) {
    const bool mp4 = container == MediaContainer::kMp4;
    const AVCodec* codec = FindMediaEncoder(mp4 ? "aac" : "flac", mp4 ? "AAC" : "FLAC", reason);
    if (codec == nullptr) {
        return Fail(reason);
    }
    sound = avcodec_alloc_context3(codec);
    soundFrame = av_frame_alloc();
    if (sound == nullptr || soundFrame == nullptr) {
        return Fail("out of memory");
    }
    sound->sample_rate = rate;
    // One tick per sample, so a sound timestamp is simply the number of samples before it.
    sound->time_base = {1, rate};
    // FFmpeg's AAC encoder takes planar floats and FLAC takes 16-bit integers; SendSound converts
    // according to this.
    sound->sample_fmt = mp4 ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&sound->ch_layout, 1);
    if (mp4) {
        sound->bit_rate = 64000;
    }
    sound->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int opened = avcodec_open2(sound, codec, nullptr); opened < 0) {
        return Fail(std::string(codec->name) + " encoder cannot be opened: " + ErrorText(opened));
    }
    return true;
}

// Sends the picture held from the call before and then holds this one. A picture is thus encoded
// one call late, and the last one only in Close.
bool MediaWriter::WritePicture(const uint8_t* frame, int64_t timeMs, const std::string& cue) {
    if (failed) {
        return false;
    }
    if (heldMs) {
        // A file's picture times must rise: one at the time of the picture before follows it.
        timeMs = std::max(timeMs, *heldMs + 1);
        // The gap to the new picture is how long the held one stays. For times 0, 40, 40 the third
        // moves to 41, so the durations are 40 and then 1.
        if (!SendPicture(timeMs - *heldMs)) {
            return false;
        }
    }
    const size_t luma = static_cast<size_t>(width) * height;
    // Copied because the picture is needed after the caller's frame may be gone. The frame must
    // hold 4:1:1 planes without padding: luma, then two planes of a quarter of its size.
    held.assign(frame, frame + luma + 2 * (luma / 4));
    heldMs = timeMs;
    heldCue = cue;
    return true;
}

// Encodes the held picture and writes its cue, so heldMs must have a value.
bool MediaWriter::SendPicture(int64_t durationMs) {
    // The encoder may still hold a reference to the last picture's buffers; this gives the frame
    // new ones in that case, so that the pixels in use are not overwritten.
    if (av_frame_make_writable(picture) < 0) {
        return Fail("out of memory");
    }
    const size_t luma = static_cast<size_t>(width) * height;
    const uint8_t* planes[4] = {held.data(), held.data() + luma, held.data() + luma + luma / 4,
                                nullptr};
    // In 4:1:1 a chroma row has a quarter of the width and there are as many rows as in luma.
    const int strides[4] = {width, width / 4, width / 4, 0};
    if (scale != nullptr) {
        sws_scale(scale, planes, strides, 0, height, picture->data, picture->linesize);
    } else {
        av_image_copy(picture->data, picture->linesize, planes, strides, AV_PIX_FMT_YUV411P, width,
                      height);
    }
    picture->pts = *heldMs;
    // The encoder may give packets back later and in another order, so the duration waits under
    // the picture's timestamp until Drain meets the packet.
    durations[*heldMs] = durationMs;
    if (const int sent = avcodec_send_frame(video, picture); sent < 0) {
        return FailWith(sent, "a picture cannot be encoded");
    }
    return Drain(video, videoStream) && WriteCue(durationMs);
}

// Moves the packets that are ready from the encoder to the muxer.
bool MediaWriter::Drain(AVCodecContext* codec, AVStream* stream) {
    for (;;) {
        const int received = avcodec_receive_packet(codec, packet);
        // Both are normal ends: the encoder wants more input before it gives another packet, or it
        // has been flushed and is empty.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            return true;
        }
        if (received < 0) {
            return FailWith(received, "cannot be encoded");
        }
        if (codec == video) {
            // Has to come before the rescaling below, since the map's keys are in the encoder's
            // milliseconds. An entry is dropped once used, so the map holds only pictures still
            // inside the encoder.
            if (const auto it = durations.find(packet->pts); it != durations.end()) {
                packet->duration = it->second;
                durations.erase(it);
            }
        }
        packet->stream_index = stream->index;
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        // The muxer takes over the packet's data and leaves the packet blank for the next round.
        // It also orders the packets of the different streams by time, so they may be handed over
        // as they come.
        if (const int written = av_interleaved_write_frame(format, packet); written < 0) {
            return FailWith(written, "cannot be written");
        }
    }
}

bool MediaWriter::WriteCue(int64_t durationMs) {
    if (subtitle == nullptr) {
        return true;
    }
    // An ASS event has eight fields before its text, here mostly empty or 0, and uses the style
    // Default that kCueStyle defines. Commas in the cue itself are part of the text.
    std::string line = "0,0,Default,,0,0,0,," + heldCue;
    AVSubtitleRect rect{};
    rect.type = SUBTITLE_ASS;
    rect.ass = line.data();
    AVSubtitleRect* rects[] = {&rect};
    AVSubtitle cue{};
    cue.format = 1;
    cue.start_display_time = 0;
    cue.end_display_time = static_cast<uint32_t>(durationMs);
    cue.num_rects = 1;
    cue.rects = rects;
    // A subtitle's time is in microseconds, so 40 ms becomes 40,000; the display times above are
    // in milliseconds from there.
    cue.pts = av_rescale_q(*heldMs, kMillisecond, AV_TIME_BASE_Q);
    uint8_t bytes[1024];
    // A cue has to fit into the 1,024 bytes once encoded; if the encoder reports an error, the
    // film fails.
    const int size = avcodec_encode_subtitle(subtitle, bytes, sizeof bytes, &cue);
    if (size < 0 || av_new_packet(packet, size) < 0) {
        return Fail("a subtitle cannot be encoded");
    }
    std::memcpy(packet->data, bytes, static_cast<size_t>(size));
    // Cues are not reordered, so both timestamps are equal. They are set in milliseconds and
    // rescaled to the stream's time base below.
    packet->pts = packet->dts = *heldMs;
    packet->duration = durationMs;
    packet->stream_index = subtitleStream->index;
    av_packet_rescale_ts(packet, kMillisecond, subtitleStream->time_base);
    if (const int written = av_interleaved_write_frame(format, packet); written < 0) {
        return FailWith(written, "cannot be written");
    }
    return true;
}

bool MediaWriter::WriteSound(std::span<const int16_t> samples) {
    // Without a sound track the samples are dropped and the call succeeds; after a failure it
    // returns false.
    if (failed || sound == nullptr) {
        return !failed;
    }
    // Parts arrive in any length, so they collect here until a whole encoder frame is there.
    pendingSound.insert(pendingSound.end(), samples.begin(), samples.end());
    return SendSound(false);
}

bool MediaWriter::SendSound(bool flush) {
    // A frame size of 0 means that the encoder sets none, and 4,096 is used. With 1,024, 2,500
    // waiting samples give two frames and leave 452; on a flush these go out as a last, shorter
    // frame.
    const size_t frameSize = sound->frame_size > 0 ? static_cast<size_t>(sound->frame_size) : 4096;
    size_t used = 0;
    while (pendingSound.size() - used >= frameSize || (flush && used < pendingSound.size())) {
        const size_t count = std::min(frameSize, pendingSound.size() - used);
        // Each frame gets new buffers, because the encoder may still refer to those of the frame
        // before.
        av_frame_unref(soundFrame);
        soundFrame->format = sound->sample_fmt;
        soundFrame->nb_samples = static_cast<int>(count);
        soundFrame->sample_rate = sound->sample_rate;
        if (av_channel_layout_copy(&soundFrame->ch_layout, &sound->ch_layout) < 0 ||
            av_frame_get_buffer(soundFrame, 0) < 0) {
            return Fail("out of memory");
        }
        const int16_t* in = pendingSound.data() + used;
        if (sound->sample_fmt == AV_SAMPLE_FMT_FLTP) {
            auto* out = reinterpret_cast<float*>(soundFrame->data[0]);
            for (size_t i = 0; i < count; ++i) {
                // Maps the 16-bit range onto -1 up to just under 1: -32,768 becomes -1.0 and
                // 16,384 becomes 0.5.
                out[i] = static_cast<float>(in[i]) / 32768.0f;
            }
        } else {
            std::memcpy(soundFrame->data[0], in, count * sizeof(int16_t));
        }
        // Counts from the first sample written, so the sound has no gaps of its own; silence has
        // to come in as zero samples.
        soundFrame->pts = soundSamples;
        soundSamples += static_cast<int64_t>(count);
        used += count;
        if (const int sent = avcodec_send_frame(sound, soundFrame); sent < 0) {
            return FailWith(sent, "the sound cannot be encoded");
        }
        if (!Drain(sound, soundStream)) {
            return false;
        }
    }
    // Removed once after the loop, so the samples left over are moved only once per call.
    pendingSound.erase(pendingSound.begin(), pendingSound.begin() + static_cast<ptrdiff_t>(used));
    return true;
}

// Finishes in a fixed order: the held picture, the encoders' remaining packets, the trailer, the
// file, then the commit. The steps do not return on an error; the failed flag skips the encoding
// that is left, and the output is still closed and discarded.
bool MediaWriter::Close(int64_t lastHoldMs) {
    if (!failed && !headerWritten) {
        return Fail("nothing was opened");
    }
    if (!failed && heldMs) {
        // The result can be ignored, since a failure sets the flag tested next. The hold is at
        // least 1 ms.
        SendPicture(std::max<int64_t>(lastHoldMs, 1));
    }
    if (!failed) {
        // A null frame tells the encoder that no more will come, so that it gives up the pictures
        // it kept back.
        const int sent = avcodec_send_frame(video, nullptr);
        if (sent < 0) {
            FailWith(sent, "cannot be finished");
        }
    }
    // The incomplete last sound frame goes out first, then the sound encoder is flushed in the
    // same way as the video.
    if (!failed && Drain(video, videoStream) && sound != nullptr && SendSound(true)) {
        avcodec_send_frame(sound, nullptr);
        Drain(sound, soundStream);
    }
    if (!failed) {
        // Also writes the packets still waiting to be interleaved; for MP4 this is where the index
        // is made and moved to the front.
        if (const int ended = av_write_trailer(format); ended < 0) {
            FailWith(ended, "cannot be finished");
        }
    }
    if (format->pb != nullptr) {
        // Read before closing, which frees the context. Writes are buffered, so an error may show
        // only here or in the closing itself.
        const int error = format->pb->error;
        const int closed = avio_closep(&format->pb);
        if (!failed && (error < 0 || closed < 0)) {
            FailWith(error < 0 ? error : closed, "cannot be written");
        }
    }
    // What went to standard output is already out, so there is nothing to commit or discard.
    if (streamed) {
        return !failed;
    }
    if (failed || !output.Commit()) {
        if (!failed) {
            Fail(output.Reason());
        }
        output.Discard();
        return false;
    }
    return true;
}

}  // namespace qv
