// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "writer/AudioStreamWriter.h"
#include "writer/MsdWriter.h"
#include "writer/VideoStreamWriter.h"

namespace qv {
namespace {

using test::ProgramRun;
using test::RunProgram;

constexpr uint32_t kIntervalMs = 40;
constexpr uint32_t kPictures = 100;
// Pictures that flash white, by number from 0; the rest are black.
constexpr uint32_t kFlashes[] = {20, 45, 70};
constexpr uint32_t kRate = 11025;

// 4 s of 160 x 120 pictures from 10:00:00, white at the flashes.
bool WriteFlashes(const std::string& path) {
    WriterOptions options = WriterOptions::VideoRecording(2);
    options.start = {2026, 3, 1, 10, 0, 0};
    MsdWriter writer(options);
    VideoStreamOptions stream;
    stream.frameIntervalMs = kIntervalMs;
    VideoStreamWriter video(writer, stream);
    for (uint32_t i = 0; i < kPictures; ++i) {
        YuvPicture picture(160, 120);
        const bool flash =
            std::find(std::begin(kFlashes), std::end(kFlashes), i) != std::end(kFlashes);
        std::fill(picture.y.begin(), picture.y.end(), flash ? 235 : 16);
        std::fill(picture.u.begin(), picture.u.end(), 128);
        std::fill(picture.v.begin(), picture.v.end(), 128);
        if (!video.Add(picture)) {
            return false;
        }
    }
    return writer.Finish(path);
}

// Sound captured from startSecond past 10:00:00, silent but for 10 ms clicks at the
// clock instants of clicksMs (ms past 10:00:00).
bool WriteClicks(const std::string& path, uint8_t startSecond, std::vector<uint32_t> clicksMs,
                 uint32_t durationMs) {
    WriterOptions options = WriterOptions::AudioRecording();
    options.start = {2026, 3, 1, 10, 0, startSecond};
    MsdWriter writer(options);
    std::vector<int16_t> samples(size_t{durationMs} * kRate / 1000, 0);
    for (const uint32_t click : clicksMs) {
        const size_t at = size_t{click - startSecond * 1000u} * kRate / 1000;
        for (size_t i = at; i < at + kRate / 100 && i < samples.size(); ++i) {
            samples[i] = (i / 4) % 2 == 0 ? 24000 : -24000;
        }
    }
    AddAudioStream(writer, samples, {});
    return writer.Finish(path);
}

class FilmSound : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(WriteFlashes(video));
        // The sound begins a second after the pictures, so its place is found, not assumed.
        ASSERT_TRUE(WriteClicks(sound, 1, {1800, 2800}, 3000));
    }

    test::TempDir dir;
    const std::string video = dir.File("cam.msd");
    const std::string sound = dir.File("mic.msd");
};

// Where ffmpeg, decoding the film, sees the pictures flash and hears the clicks (ms of the
// film): a flash is a frame brighter than mid-grey, a click the first loud sample after
// quiet.
struct Heard {
    std::vector<int64_t> flashes;
    std::vector<int64_t> clicks;
};

Heard Decode(const test::TempDir& dir, const std::string& film) {
    Heard heard;
    const ProgramRun probe =
        RunProgram(dir, {"ffprobe", "-v", "error", "-select_streams", "v", "-show_entries",
                         "frame=pts_time", "-of", "json", film});
    EXPECT_EQ(probe.status, 0) << probe.err;
    const ProgramRun luma =
        RunProgram(dir, {"ffmpeg", "-v", "error", "-i", film, "-map", "0:v", "-vf", "scale=4:4",
                         "-pix_fmt", "gray", "-f", "rawvideo", "-"});
    EXPECT_EQ(luma.status, 0) << luma.err;
    const nlohmann::json frames = nlohmann::json::parse(probe.out)["frames"];
    EXPECT_EQ(luma.out.size(), frames.size() * 16);
    for (size_t i = 0; i < frames.size() && (i + 1) * 16 <= luma.out.size(); ++i) {
        if (static_cast<uint8_t>(luma.out[i * 16 + 5]) > 128) {
            heard.flashes.push_back(
                std::llround(std::stod(frames[i]["pts_time"].get<std::string>()) * 1000));
        }
    }
    const ProgramRun pcm =
        RunProgram(dir, {"ffmpeg", "-v", "error", "-i", film, "-map", "0:a", "-ac", "1", "-ar",
                         std::to_string(kRate), "-f", "s16le", "-"});
    EXPECT_EQ(pcm.status, 0) << pcm.err;
    const size_t count = pcm.out.size() / 2;
    size_t quietSince = 0;
    for (size_t i = 0; i < count; ++i) {
        const int16_t sample = static_cast<int16_t>(static_cast<uint8_t>(pcm.out[2 * i]) |
                                                    static_cast<uint8_t>(pcm.out[2 * i + 1]) << 8);
        if (std::abs(sample) < 4000) {
            continue;
        }
        if (i - quietSince > kRate / 10 || heard.clicks.empty()) {
            heard.clicks.push_back(static_cast<int64_t>(i * 1000 / kRate));
        }
        quietSince = i;
    }
    return heard;
}

// The film from 400 ms: flashes at 400, 1400 and 2400 ms of it; the sound, captured from
// 10:00:01, clicks with the last two, captured at 10:00:01.800 and 10:00:02.800. Each click
// is heard within one picture interval of its flash, in AAC and in FLAC.
TEST_F(FilmSound, ClicksAreHeardWithTheFlashesTheyWereCapturedWith) {
    for (const char* name : {"film.mp4", "film.mkv"}) {
        SCOPED_TRACE(name);
        const std::string film = dir.File(name);
        const ProgramRun result = test::RunMsdtool(
            dir, {"export", video, film, "--start", "400", "--sound", sound, "--sha256"});
        ASSERT_EQ(result.status, 0) << result.err;
        const Heard heard = Decode(dir, film);
        ASSERT_EQ(heard.flashes, (std::vector<int64_t>{400, 1400, 2400}));
        ASSERT_EQ(heard.clicks.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_LE(std::abs(heard.clicks[i] - heard.flashes[i + 1]), int64_t{kIntervalMs})
                << "click " << heard.clicks[i] << " ms, flash " << heard.flashes[i + 1] << " ms";
        }
        EXPECT_NE(test::Slurp(film + ".report.txt")
                      .find("the first picture at 2026-03-01 10:00:00.400 (the sound starts 600 "
                            "ms after the first picture)"),
                  std::string::npos);
    }
}

// A sound recording of the same time is named, never taken; one of another time, or a
// recording with pictures, is refused, naming both spans.
TEST_F(FilmSound, TheMatchingSoundIsHintedAndAWrongOneRefused) {
    const std::string late = dir.File("late.other");
    ASSERT_TRUE(WriteClicks(late, 30, {}, 2000));
    const std::string out = dir.File("out.mp4");
    const ProgramRun hinted = test::RunMsdtool(dir, {"export", video, out, "--start", "400"});
    ASSERT_EQ(hinted.status, 0) << hinted.err;
    EXPECT_EQ(hinted.err, "msdtool export: hint: " + sound +
                              " holds sound captured at the same time; --sound adds it\n");
    const ProgramRun streams = RunProgram(
        dir, {"ffprobe", "-v", "error", "-show_entries", "stream=codec_type", "-of", "csv", out});
    EXPECT_EQ(streams.out, "stream,video\nstream,subtitle\n");
    std::filesystem::remove(out);
    struct Case {
        std::string sound;
        std::string says;
    };
    const Case cases[] = {
        {late, late + " (captured 2026-03-01 10:00:30.000 to 10:00:32.499) does not overlap the "
                      "pictures (captured 2026-03-01 10:00:00.400 to 10:00:04.960)"},
        {video, video + ": is no sound recording"},
    };
    for (const Case& c : cases) {
        const ProgramRun refused =
            test::RunMsdtool(dir, {"export", video, out, "--start", "400", "--sound", c.sound});
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err, "msdtool export: " + c.says + "\n");
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

// A WAV of a range of the sound is one stretch of the whole recording's WAV, as ffmpeg
// reads both, starting and ending within a few samples of the times asked (each section
// begins at its packet's time, which the recorder keeps in whole ms).
TEST_F(FilmSound, AWavOfARangeIsAStretchOfTheWholeSound) {
    const std::string noise = dir.File("noise.msd");
    {
        MsdWriter writer(WriterOptions::AudioRecording());
        std::vector<int16_t> samples(3 * kRate);
        uint32_t state = 1;
        for (int16_t& sample : samples) {
            state = state * 1103515245u + 12345u;
            sample = static_cast<int16_t>((state >> 16) & 0x7f00) - 0x3f00;
        }
        AddAudioStream(writer, samples, {});
        ASSERT_TRUE(writer.Finish(noise));
    }
    const auto samples = [&](const std::vector<std::string>& arguments) {
        const std::string wav = dir.File("out.wav");
        std::vector<std::string> words = {"export", noise, wav};
        words.insert(words.end(), arguments.begin(), arguments.end());
        const ProgramRun result = test::RunMsdtool(dir, words);
        EXPECT_EQ(result.status, 0) << result.err;
        const ProgramRun read = RunProgram(
            dir, {"ffmpeg", "-v", "error", "-i", wav, "-f", "u8", "-acodec", "pcm_u8", "-"});
        EXPECT_EQ(read.status, 0) << read.err;
        return read.out;
    };
    const std::string all = samples({});
    ASSERT_EQ(all.size(), size_t{3 * kRate});
    struct Case {
        std::vector<std::string> options;
        uint32_t startMs, endMs;
    };
    const Case cases[] = {
        {{"--start", "700", "--end", "1900"}, 700, 1900},
        {{"--start", "2500"}, 2500, 3000},
        {{"--end", "10"}, 0, 10},
    };
    const auto near = [](size_t samples, uint32_t ms) {
        return std::abs(static_cast<int64_t>(samples) - int64_t{ms} * kRate / 1000) <= 80;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        const std::string cut = samples(c.options);
        ASSERT_GT(cut.size(), 100u);
        const size_t at = all.find(cut);
        ASSERT_NE(at, std::string::npos);
        EXPECT_TRUE(near(at, c.startMs)) << at;
        EXPECT_TRUE(near(at + cut.size(), c.endMs)) << at + cut.size();
    }
}

}  // namespace
}  // namespace qv
