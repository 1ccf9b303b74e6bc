// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gst/GstRun.h"
#include "support/DamagedRecordings.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace qv {
namespace {

using test::DecodeWithGst;
using test::GstOutput;
using test::GstRequest;
using test::RunMsdtool;
using test::RunProgram;
using test::TempDir;

// The pictures msdtool frames --digest shows from startMs, as "WxH Y U V".
std::vector<std::string> ShownPictures(const TempDir& dir, const std::string& path,
                                       uint32_t startMs, const std::string& code) {
    // Builds the expected side of the picture comparisons: msdtool prints one line per picture,
    // and the shown ones are reduced to the text form that GstOutput uses for its pictures.
    std::vector<std::string> arguments = {"frames", path, "--digest", "--start",
                                          std::to_string(startMs)};
    // An empty code means the option is left out altogether, not passed with an empty value.
    if (!code.empty()) {
        arguments.insert(arguments.end(), {"--code", code});
    }
    const test::ProgramRun run = RunMsdtool(dir, arguments);
    // A failed run is recorded but does not stop the helper, so the caller still gets whatever
    // lines were printed.
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> shown;
    for (const std::string& line : test::Lines(run.out)) {
        const std::vector<std::string> fields = test::Words(line);
        // The count is tested first, which keeps the indexes up to 7 in range and skips lines of
        // another shape. Field 4 is the shown flag, field 2 the size and fields 5 to 7 the plane
        // digests.
        if (fields.size() == 8 && fields[4] == "1") {
            shown.push_back(fields[2] + " " + fields[5] + " " + fields[6] + " " + fields[7]);
        }
    }
    return shown;
}

// One way of writing the same recording. The name appears in the file name and in failure
// messages; the options are appended to the common write command.
struct ModeCase {
    const char* name;
    std::vector<std::string> writeOptions;
};

// Through decodebin, the Y41B planes are the pictures msdtool shows, from the start and
// after an accurate or a key-unit seek, in every index mode, with and without the code of
// a protected recording. Buffers carry their recorded times and the capture clock.
TEST(GstPlugin, PicturesAreThoseOfMsdtoolFramesInEveryIndexMode) {
    TempDir dir;
    const ModeCase modes[] = {
        {"scanned", {"--no-companions"}},
        {"revision 1", {"--revision", "1"}},
        {"revision 2", {"--revision", "2"}},
    };
    for (const ModeCase& mode : modes) {
        const std::string path = dir.File(std::string(mode.name) + ".msd");
        // The content is the same for every mode, so only the mode's own options can make the
        // results differ.
        std::vector<std::string> write = {"write", "video",      path, "--synthetic",
                                          "3",     "--relative", "1",  "--security-code",
                                          "2468"};
        write.insert(write.end(), mode.writeOptions.begin(), mode.writeOptions.end());
        ASSERT_EQ(RunMsdtool(dir, write).status, 0) << mode.name;
        for (const std::string code : {"2468", ""}) {
            // With the skip below, each mode and code gets three runs: from the start, an accurate
            // seek and a key-unit seek. Over three modes and two codes that makes 18 pipelines.
            for (const uint32_t seekMs : {0u, 1420u}) {
                for (const bool keyUnit : {false, true}) {
                    // Time 0 stands for no seek at all, so a key-unit variant would only repeat
                    // the run before it.
                    if (seekMs == 0 && keyUnit) {
                        continue;
                    }
                    const std::string what = std::string(mode.name) + " code '" + code + "' seek " +
                                             std::to_string(seekMs) + (keyUnit ? " key unit" : "");
                    GstRequest request;
                    request.path = path;
                    request.code = code;
                    request.seek = seekMs != 0;
                    request.seekMs = seekMs;
                    request.keyUnit = keyUnit;
                    const GstOutput output = DecodeWithGst(request);
                    EXPECT_TRUE(output.ended) << what << ": " << output.error;
                    EXPECT_EQ(output.error, "") << what;
                    // Without the code the pipeline must still reach its end without an error: no
                    // picture comes out, and a warning tells why. The seek makes no difference to
                    // this.
                    if (code.empty()) {
                        EXPECT_TRUE(output.pictures.empty()) << what;
                        ASSERT_FALSE(output.warnings.empty()) << what;
                        EXPECT_NE(output.warnings[0].find("coded under another security code"),
                                  std::string::npos)
                            << output.warnings[0];
                        // The warning must not give away the code the recording was written with.
                        EXPECT_EQ(output.warnings[0].find("2468"), std::string::npos);
                        continue;
                    }
                    ASSERT_FALSE(output.pictures.empty()) << what;
                    // Times arrive in nanoseconds: 1420000000 becomes 1420 ms, the unit of
                    // msdtool's --start.
                    const uint32_t firstMs = static_cast<uint32_t>(output.times[0] / 1000000);
                    // A key-unit seek starts at a key picture before the target, an accurate one
                    // at the target or after it. The strict comparison relies on the recording
                    // having no key picture exactly at 1420 ms; if the synthetic content changes,
                    // the seek time may have to change too.
                    if (keyUnit) {
                        EXPECT_LT(firstMs, seekMs) << what;
                    } else {
                        EXPECT_GE(firstMs, seekMs) << what;
                    }
                    // msdtool starts at the first time the pipeline delivered, not at seekMs,
                    // because a key-unit seek lands earlier. Comparing the whole lists also checks
                    // the number of pictures, their order and that both run to the same end.
                    EXPECT_EQ(output.pictures, ShownPictures(dir, path, firstMs, code)) << what;
                    // The writer's capture clock starts at 2026-01-01 00:00:00.
                    if (seekMs == 0) {
                        EXPECT_EQ(output.firstCapture, 1767225600) << what;
                    }
                }
            }
        }
    }
}

// BGRx where downstream wants pixels: one frame per shown picture at its size, the
// window's conversion of the planes; I420 where it wants planes of 4:2:0.
TEST(GstPlugin, PixelsWhereDownstreamWantsThem) {
    TempDir dir;
    const std::string path = dir.File("demo.msd");
    ASSERT_EQ(RunMsdtool(dir, {"write", "demo", path}).status, 0);
    GstRequest request;
    request.path = path;
    request.caps = "video/x-raw,format=BGRx";
    request.explicitElements = true;
    const GstOutput output = DecodeWithGst(request);
    EXPECT_TRUE(output.ended) << output.error;
    // Must stop the test on a mismatch, as the next line reads the first picture.
    ASSERT_EQ(output.pictures.size(), ShownPictures(dir, path, 0, "").size());
    // The trailing space belongs to the check: without it a longer height beginning with 480 would
    // match as well.
    EXPECT_EQ(output.pictures[0].substr(0, 8), "640x480 ");
    // I420 where downstream takes planes but not 4:1:1: the luma as decoded, every picture.
    request.caps = "video/x-raw,format=Y41B";
    // The same request is used again with only the caps changed, so the three runs differ in
    // nothing but the format asked for. The Y41B run is the reference for the I420 one.
    const GstOutput planes = DecodeWithGst(request);
    request.caps = "video/x-raw,format=I420";
    const GstOutput i420 = DecodeWithGst(request);
    EXPECT_TRUE(i420.ended) << i420.error;
    ASSERT_EQ(i420.pictures.size(), planes.pictures.size());
    for (size_t i = 0; i < planes.pictures.size(); ++i) {
        // "WxH Y ...": the size and the luma's MD5.
        const size_t lumaEnd = planes.pictures[i].find(' ', planes.pictures[i].find(' ') + 1);
        // In "640x480 Y U V" the first space is at 7 and the search goes on from 8, so the prefix
        // ends after the luma digest. The colour planes are left out because 4:1:1 and 4:2:0
        // sample them differently and their digests cannot agree.
        EXPECT_EQ(i420.pictures[i].substr(0, lumaEnd), planes.pictures[i].substr(0, lumaEnd));
    }
}

// The sound through GStreamer is msdtool audio -o's WAV sample for sample, for every
// coding, both rates and half rate.
TEST(GstPlugin, SoundIsThatOfMsdtoolAudio) {
    TempDir dir;
    const char* const cases[] = {
        "--coding plain",
        "--coding delta --half-rate",
        "--coding plain --rate 22050 --half-rate",
        "--coding gsm --code 97531",
        "--coding gsm --rate 22050 --code 97531",
    };
    int index = 0;
    for (const char* options : cases) {
        const std::string path = dir.File("sound" + std::to_string(index) + ".msd");
        // The index moves on only here, after the recording's path was made, so a recording and
        // its WAV carry the same number.
        const std::string wav = dir.File("sound" + std::to_string(index++) + ".wav");
        // The length is deliberately not a whole number of packets: five of 300 ms make 1500 ms,
        // and 100 ms are left over.
        ASSERT_EQ(RunMsdtool(dir, test::With({"write", "audio", path},
                                             std::string(options) + " --ms 1600 --packet-ms 300"))
                      .status,
                  0)
            << options;
        // The code is given for every case, also for those written without one, where it must not
        // disturb the result. The same holds for the request below.
        ASSERT_EQ(RunMsdtool(dir, {"audio", path, "-o", wav, "--code", "97531"}).status, 0);
        const std::string riff = test::Slurp(wav);
        // Finds the WAV's data chunk by its name. The samples begin 8 bytes later, after the
        // four-letter name and the four-byte length, and are taken up to the end of the file, so
        // the comparison needs the data chunk to be the last.
        const size_t data = riff.find("data");
        ASSERT_NE(data, std::string::npos);
        GstRequest request;
        request.path = path;
        request.code = "97531";
        request.caps = "audio/x-raw";
        const GstOutput output = DecodeWithGst(request);
        EXPECT_TRUE(output.ended) << options << ": " << output.error;
        // EXPECT_TRUE on the comparison keeps a failure from printing both sample strings, which
        // are binary and long.
        EXPECT_TRUE(output.sound == riff.substr(data + 8)) << options << " " << output.soundFormat;
        // The expected format is read off the options: GSM gives 16-bit samples and the other
        // codings 8-bit ones, at 11025 Hz unless 22050 is named. Half rate does not lower it:
        // "--coding delta --half-rate" still expects "U8 11025".
        const bool gsm = std::strstr(options, "gsm") != nullptr;
        const bool high = std::strstr(options, "22050") != nullptr;
        EXPECT_EQ(output.soundFormat,
                  std::string(gsm ? "S16LE" : "U8") + (high ? " 22050" : " 11025"));
    }
}

// gst-discoverer: duration, size and seekability of the demo and of a recording of every
// size; the coding and rate of a sound recording.
TEST(GstPlugin, DiscovererDescribesRecordings) {
    if (!test::HaveProgram("gst-discoverer-1.0")) {
        GTEST_SKIP() << "gst-discoverer-1.0 is not installed";
    }
    test::UseBuildPlugin();
    TempDir dir;
    // write is a whole msdtool command line whose third word must be the recording's path, because
    // the loop below hands write[2] to gst-discoverer. Each expected text has to occur somewhere
    // in the output, in any order.
    struct Case {
        std::vector<std::string> write;
        std::vector<std::string> expected;
    };
    const std::string demo = dir.File("demo.msd");
    const std::string sound = dir.File("sound.msd");
    // The GSM recording is asked for with 1500 ms but reported as 1.48 s, so the expected duration
    // is not simply the --ms value.
    std::vector<Case> cases = {
        {{"write", "demo", demo},
         {"Duration: 0:00:01.96", "Width: 640", "Height: 480", "Seekable: yes"}},
        {{"write", "audio", sound, "--coding", "gsm", "--ms", "1500"},
         {"Duration: 0:00:01.48", "coding=(string)gsm", "Sample rate: 11025", "Seekable: yes"}},
        {{"write", "audio", dir.File("half.msd"), "--coding", "delta", "--rate", "22050",
          "--half-rate"},
         {"coding=(string)delta", "rate=(int)22050", "half-rate=(boolean)true"}},
    };
    // The index is the resolution code: 0 is written with a height of 480, 3 with one of 60.
    const char* const heights[] = {"480", "240", "120", "60"};
    for (int code = 0; code < 4; ++code) {
        const std::string path = dir.File("size" + std::to_string(code) + ".msd");
        cases.push_back(
            {{"write", "video", path, "--synthetic", "1", "--resolution", std::to_string(code)},
             {"Height: " + std::string(heights[code]), "Seekable: yes"}});
    }
    for (const Case& c : cases) {
        ASSERT_EQ(RunMsdtool(dir, c.write).status, 0);
        // The time limit turns a hang into a failure, since timeout then exits with a status other
        // than 0.
        const test::ProgramRun run =
            RunProgram(dir, {"timeout", "60", "gst-discoverer-1.0", "-v", c.write[2]});
        EXPECT_EQ(run.status, 0) << run.err;
        for (const std::string& text : c.expected) {
            EXPECT_NE(run.out.find(text), std::string::npos) << text << " in\n" << run.out;
        }
    }
}

// Every damaged recording of the robustness tests ends in an error or EOS through
// filesrc ! decodebin ! fakesink, never in a crash or a hang.
TEST(GstPlugin, DamagedRecordingsEndInAnErrorOrEos) {
    if (!test::HaveProgram("gst-launch-1.0")) {
        GTEST_SKIP() << "gst-launch-1.0 is not installed";
    }
    // Called before any GStreamer program is started, as in the other tests that launch one
    // themselves.
    test::UseBuildPlugin();
    TempDir dir;
    const test::RecordingScript script = test::damaged::Script();
    int index = 0;
    for (const test::damaged::Damage& damage : test::DamagedRecordings()) {
        const std::string path = dir.File("damaged" + std::to_string(index++) + ".msd");
        ASSERT_TRUE(test::WriteDamaged(script, damage, path)) << damage.name;
        // KILL cannot be caught or ignored, so even a pipeline that no longer reacts is gone after
        // 30 seconds.
        const test::ProgramRun run =
            RunProgram(dir, {"timeout", "-s", "KILL", "30", "gst-launch-1.0", "-q", "filesrc",
                             "location=" + path, "!", "decodebin", "!", "fakesink"});
        // gst-launch exits with 0 at the end of the stream and with 1 after an error; both are
        // accepted. A crash or an expired time limit gives another status and fails. The name of
        // the damage is printed because the file name holds only a number.
        EXPECT_TRUE(run.status == 0 || run.status == 1) << damage.name << ": " << run.status;
    }
}

// A conversion: decodebin ! x264enc ! mp4mux makes a film ffprobe reads.
// Other elements read the planes with GStreamer's meaning of each: the first picture
// through videoconvert has the colours of the window's own conversion (a swapped pair of
// colour-difference planes turns the demo's blue circle red and passes every digest).
TEST(GstPlugin, OtherElementsSeeTheColoursTheWindowShows) {
    if (!test::HaveProgram("gst-launch-1.0") || !test::HaveProgram("convert")) {
        GTEST_SKIP() << "gst-launch-1.0 or ImageMagick is not installed";
    }
    test::UseBuildPlugin();
    TempDir dir;
    const std::string demo = dir.File("demo.msd");
    ASSERT_EQ(RunMsdtool(dir, {"write", "demo", demo}).status, 0);
    // The mean red and blue around the demo's circle in its first picture, drawn through
    // format (Y41B: videoconvert reads the planes; BGRx: our conversion).
    const auto meanRedBlue = [&](const std::string& format) {
        const std::string png = dir.File(format + ".png");
        // With snapshot=true pngenc ends the stream after one picture, so the file holds just the
        // first. The caps after msdvideodec force the format under test, and the later RGB caps
        // leave videoconvert to work out the colours from the planes.
        const test::ProgramRun run = RunProgram(dir, {"timeout",
                                                      "60",
                                                      "gst-launch-1.0",
                                                      "-q",
                                                      "filesrc",
                                                      "location=" + demo,
                                                      "!",
                                                      "msddemux",
                                                      "!",
                                                      "msdvideodec",
                                                      "!",
                                                      "video/x-raw,format=" + format,
                                                      "!",
                                                      "videoconvert",
                                                      "!",
                                                      "video/x-raw,format=RGB",
                                                      "!",
                                                      "pngenc",
                                                      "snapshot=true",
                                                      "!",
                                                      "filesink",
                                                      "location=" + png});
        EXPECT_EQ(run.status, 0) << run.err;
        // Averages the 100 by 100 pixels from x 330 and y 10. ImageMagick's fx means run from 0 to
        // 1 whatever the bit depth, so the limits below are fractions of full scale.
        const test::ProgramRun mean =
            RunProgram(dir, {"convert", png, "-crop", "100x100+330+10", "-format",
                             "%[fx:mean.r] %[fx:mean.b]", "info:"});
        EXPECT_EQ(mean.status, 0) << mean.err;
        // -1 lies outside the range of a mean, so a failed reading cannot pass for a colour. If
        // both BGRx values stayed at -1, their difference would be 0 and the last check of the
        // test would fail.
        double red = -1, blue = -1;
        EXPECT_EQ(std::sscanf(mean.out.c_str(), "%lf %lf", &red, &blue), 2) << mean.out;
        return std::pair(red, blue);
    };
    // The BGRx run is the reference, as the decoder element has already turned the planes into
    // pixels there.
    const auto [pixelsRed, pixelsBlue] = meanRedBlue("BGRx");
    for (const char* planes : {"Y41B", "I420"}) {
        SCOPED_TRACE(planes);
        const auto [red, blue] = meanRedBlue(planes);
        // 0.03 is just under 8 of 255 levels: room for rounding and for the resampling of colour
        // between the formats, but far less than the gap of more than 0.5 between blue and red
        // that a swap would turn round.
        EXPECT_NEAR(red, pixelsRed, 0.03);
        EXPECT_NEAR(blue, pixelsBlue, 0.03);
    }
    // The circle is blue: a swap would show.
    EXPECT_GT(pixelsBlue - pixelsRed, 0.5);
}

// Takes the demo through a complete transcode and lets ffprobe, a reader independent of GStreamer,
// judge the film. Size, codec and number of pictures must all be right.
TEST(GstPlugin, ConvertsToMp4) {
    if (!test::HaveProgram("gst-launch-1.0") || !test::HaveProgram("ffprobe")) {
        GTEST_SKIP() << "gst-launch-1.0 or ffprobe is not installed";
    }
    test::UseBuildPlugin();
    TempDir dir;
    const std::string demo = dir.File("demo.msd");
    const std::string film = dir.File("demo.mp4");
    ASSERT_EQ(RunMsdtool(dir, {"write", "demo", demo}).status, 0);
    const test::ProgramRun convert =
        RunProgram(dir, {"timeout", "120", "gst-launch-1.0", "-q", "filesrc", "location=" + demo,
                         "!", "decodebin", "!", "videoconvert", "!", "x264enc", "!", "mp4mux", "!",
                         "filesink", "location=" + film});
    // The rest needs a finished file: mp4mux writes the index of the film when the stream ends,
    // and a pipeline cut off before that leaves nothing ffprobe could read.
    ASSERT_EQ(convert.status, 0) << convert.err;
    // -count_frames makes ffprobe decode the stream and count, so nb_read_frames is the number of
    // pictures that can really be read and not a figure from the header. csv=p=0 drops the section
    // name, leaving one bare line of values.
    const test::ProgramRun probe = RunProgram(
        dir, {"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
              "stream=codec_name,width,height,nb_read_frames", "-of", "csv=p=0", film});
    EXPECT_EQ(probe.status, 0) << probe.err;
    // The film must have one frame for each picture msdtool shows, so a picture dropped or doubled
    // on the way through the encoder changes the line.
    EXPECT_EQ(probe.out,
              "h264,640,480," + std::to_string(ShownPictures(dir, demo, 0, "").size()) + "\n");
}

}  // namespace
}  // namespace qv
