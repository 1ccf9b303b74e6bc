// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "container/CaptureTime.h"
#include "container/PacketWalk.h"
#include "container/PictureTimeline.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/VideoPayloads.h"
#include "util/File.h"
#include "video/VideoTestSupport.h"

namespace qv {
namespace {

// Tests that call Run more than once write to the same `rec`, so a later write replaces the
// earlier recording. `dir` comes before `rec`, whose initialiser uses it.
class WriteVideoTest : public ::testing::Test {
  protected:
    test::MsdtoolResult Run(std::vector<std::string> arguments) {
        return test::RunMsdtool(dir, std::move(arguments));
    }
    test::TempDir dir;
    const std::string rec = dir.File("video.msd");
};

// An 80 x 60 Y4M file of `frames` pictures: a luma ramp, Cb 100, Cr rising by 4 per chroma
// column of the input layout.
std::string WriteY4m(const std::string& path, const std::string& chroma, int frames,
                     const std::string& rate = "F25:1") {
    // The size of a chroma plane follows from the layout: 40 x 30 for 420, 80 x 60 for 444 and 20
    // x 60 for 411.
    const int w = 80, h = 60;
    const int cw = chroma == "444" ? w : chroma == "411" ? w / 4 : w / 2;
    const int ch = chroma == "420" ? h / 2 : h;
    std::ofstream out(path, std::ios::binary);
    out << "YUV4MPEG2 W80 H60 " << rate << " Ip A1:1 C" << chroma << "\n";
    for (int f = 0; f < frames; ++f) {
        out << "FRAME\n";
        for (int i = 0; i < w * h; ++i) {
            // The ramp repeats every 251 samples, which does not divide evenly into rows of 80, so
            // neighbouring rows differ. Adding f shifts it by one per picture, so a picture shown
            // in place of another is noticed.
            out.put(static_cast<char>((i + f) % 251));
        }
        // Y4M stores Cb before Cr; the constant plane is therefore Cb.
        for (int i = 0; i < cw * ch; ++i) {
            out.put(100);
        }
        for (int i = 0; i < cw * ch; ++i) {
            // The value wraps in the 444 layout, whose columns go up to 79: column 63 gives 252
            // and column 64 gives 0.
            out.put(static_cast<char>((i % cw) * 4 % 256));
        }
    }
    return path;
}

TEST_F(WriteVideoTest, Y4mPicturesBecomeLosslessKeyFramesInTheRecordersFormat) {
    struct Case {
        const char* chroma;
        // The recording keeps 20 chroma columns for 80 pixels. An input row of 40, 80 or 20
        // columns therefore gives 2, 4 or 1 samples to each.
        int inputSamplesPerChroma;
    };
    const Case cases[] = {{"420", 2}, {"444", 4}, {"411", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chroma);
        // U (the Cr plane) at column col: the rounded mean of the input columns it covers.
        const auto expectedU = [&](int col) {
            // Adding n / 2 before dividing rounds to the nearest. For 420, column 1 covers input
            // columns 2 and 3: (8 + 12 + 1) / 2 = 10. For 444 it covers 4 to 7: (16 + 20 + 24 + 28
            // + 2) / 4 = 22. The wrap at column 64 falls between two groups, so no mean mixes
            // values from both sides of it.
            const int n = c.inputSamplesPerChroma;
            int sum = 0;
            for (int i = 0; i < n; ++i) {
                sum += (col * n + i) * 4 % 256;
            }
            return (sum + n / 2) / n;
        };
        const std::string y4m = WriteY4m(dir.File("in.y4m"), c.chroma, 3);
        const auto result = Run({"write", "video", rec, "--y4m", y4m, "--no-difference"});
        ASSERT_EQ(result.status, 0) << result.err;
        const auto payloads = test::ReadVideoPayloads(rec);
        ASSERT_EQ(payloads.size(), 3u);
        // One decoder takes the three pictures in order; a new one for each layout carries nothing
        // over.
        test::DecoderHarness harness(3);
        for (int f = 0; f < 3; ++f) {
            ASSERT_EQ(harness.Decode(payloads[f].payload, payloads[f].videoAttributes), 1);
            const YuvPicture shown = harness.Shown();
            // A step of 7 shares no factor with the width of 80, so the samples still reach every
            // column.
            for (int i = 0; i < 80 * 60; i += 7) {
                ASSERT_EQ(shown.y[i], (i + f) % 251) << i;
            }
            // The input chroma is the same in each row, so this checks the columns' means and the
            // swapped planes; it cannot tell how 420's 30 rows become 60.
            for (int row = 0; row < 60; row += 11) {
                for (int col = 0; col < 20; ++col) {
                    ASSERT_EQ(shown.u[row * 20 + col], expectedU(col)) << row << " " << col;
                    ASSERT_EQ(shown.v[row * 20 + col], 100);
                }
            }
        }
    }
}

TEST_F(WriteVideoTest, RawRgbPicturesAreConvertedToTheRecordersFormat) {
    const std::string rgb = dir.File("in.rgb");
    {
        // The inner block closes the stream, so all bytes are in the file before the program reads
        // it.
        std::ofstream out(rgb, std::ios::binary);
        for (int i = 0; i < 2 * 80 * 60; ++i) {
            // Pure red, three bytes a pixel, for two pictures of 14400 bytes each.
            out.put(static_cast<char>(255)).put(0).put(0);
        }
    }
    // Raw RGB carries no picture size, so --resolution has to give it; 3 is 80 x 60.
    ASSERT_EQ(Run({"write", "video", rec, "--rgb", rgb, "--resolution", "3"}).status, 0);
    const auto payloads = test::ReadVideoPayloads(rec);
    ASSERT_EQ(payloads.size(), 2u);
    test::DecoderHarness harness(3);
    ASSERT_EQ(harness.Decode(payloads[0].payload, payloads[0].videoAttributes), 1);
    // Luma has 80 x 60 = 4800 samples and each chroma plane 20 x 60 = 1200. Red's high Cr has to
    // turn up in u, not in v.
    EXPECT_EQ(harness.Shown().y, std::vector<uint8_t>(4800, 82));
    EXPECT_EQ(harness.Shown().u, std::vector<uint8_t>(1200, 240));
    EXPECT_EQ(harness.Shown().v, std::vector<uint8_t>(1200, 91));

    // Three more bytes are a whole pixel but only the start of a third picture, which must be
    // refused, not dropped in silence.
    std::ofstream(rgb, std::ios::app) << "xyz";
    const auto cut = Run({"write", "video", rec, "--rgb", rgb, "--resolution", "3"});
    EXPECT_EQ(cut.status, 1);
    EXPECT_NE(cut.err.find("cut short"), std::string::npos) << cut.err;
}

TEST_F(WriteVideoTest, TheY4mRateSetsThePacketDelays) {
    const std::string y4m = WriteY4m(dir.File("in.y4m"), "420", 3, "F30000:1001");
    ASSERT_EQ(Run({"write", "video", rec, "--y4m", y4m}).status, 0);
    File file;
    MsdHeader header;
    ASSERT_TRUE(file.Open(rec) && ReadMsdHeader(file.Get(), header));
    // durationMs is the time of the last picture, two intervals after the first: 2 x 1001 / 30 =
    // 66.7 ms, cut to 66.
    EXPECT_EQ(header.durationMs, 66u);
    ASSERT_EQ(Run({"write", "video", rec, "--y4m", y4m, "--interval", "100"}).status, 0);
    ASSERT_TRUE(file.Open(rec) && ReadMsdHeader(file.Get(), header));
    // A given --interval wins over the file's rate: 2 x 100 ms.
    EXPECT_EQ(header.durationMs, 200u);
}

TEST_F(WriteVideoTest, SyntheticRecordingsFollowTheOptions) {
    const auto result = Run({"write", "video", rec, "--synthetic", "0.4", "--resolution", "2",
                             "--key-interval", "4", "--relative", "1", "--setup", "--security-code",
                             "7321", "--fine", "--revision", "1"});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto payloads = test::ReadVideoPayloads(rec);
    // 0.4 s at the default 25 pictures a second.
    ASSERT_EQ(payloads.size(), 10u);
    EXPECT_TRUE(payloads[0].setup);
    test::DecoderHarness harness(2);
    // Without the code the first payload must give no picture. The harness gets the code only
    // after this, and the loop then decodes the same payload again with success.
    EXPECT_EQ(harness.Decode(payloads[0].payload, payloads[0].videoAttributes), 0);
    harness.code = DeriveCodeValues("7321");
    for (size_t i = 0; i < payloads.size(); ++i) {
        ASSERT_EQ(harness.Decode(payloads[i].payload, payloads[i].videoAttributes), 1) << i;
        // Keys come every 4 pictures, so picture 2 is inside the first group and must be a
        // difference picture.
        if (i == 2) {
            EXPECT_EQ(payloads[i].videoAttributes, kVideoInter | kVideoRelative | kTableModeKept);
            EXPECT_EQ(harness.info.fineFlag, 1u);
        }
    }
    EXPECT_EQ(test::Slurp(rec).substr(0, 4), "MSD1");
}

TEST_F(WriteVideoTest, TheCaptureClockStartsAndJumpsAsAsked) {
    // Six pictures, at 0 to 2500 ms. The clock is set back at 1000 ms, and at 2000 ms it is given
    // a date and time that do not exist.
    const auto result =
        Run({"write", "video", rec, "--synthetic", "3", "--resolution", "3", "--interval", "500",
             "--capture-start", "2007-05-01 14:32:05", "--capture-jump", "1000=2007-05-01 14:00:00",
             "--capture-jump", "2000=2007-02-30 25:61:00"});
    ASSERT_EQ(result.status, 0) << result.err;
    File file;
    MsdHeader header;
    ASSERT_TRUE(file.Open(rec) && ReadMsdHeader(file.Get(), header));
    PictureTimeline timeline;
    ASSERT_TRUE(timeline.Build(rec, header));
    const int64_t start = *CaptureSeconds({2007, 5, 1, 14, 32, 5});
    const int64_t setBack = *CaptureSeconds({2007, 5, 1, 14, 0, 0});
    // Pictures are half a second apart and capture times are whole seconds, so each pair shares
    // one value. The impossible date has no value at all, but its pictures stay in the timeline.
    const std::vector<std::optional<int64_t>> expected = {start,   start,        setBack,
                                                          setBack, std::nullopt, std::nullopt};
    ASSERT_EQ(timeline.Pictures().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(timeline.Pictures()[i].captureSeconds, expected[i]) << i;
    }
    // The step from 14:32:05 back to 14:00:00 is what makes this true.
    EXPECT_TRUE(timeline.ClockRunsBackwards());
}

TEST_F(WriteVideoTest, RefusesBadOptionsAndInput) {
    const std::string y4m = WriteY4m(dir.File("in.y4m"), "420", 1);
    std::ofstream(dir.File("mono.y4m")) << "YUV4MPEG2 W80 H60 Cmono\nFRAME\n";
    // Three bytes of the 7200 that an 80 x 60 picture in 420 needs (4800 + 2 x 1200).
    std::ofstream(dir.File("cut.y4m")) << "YUV4MPEG2 W80 H60 C420\nFRAME\nabc";
    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* message;
    };
    // Status 2 is for options refused as such, 1 for input that turns out to be unusable. The
    // jumps at 900 and then 800 are each well formed; it is their falling order that is refused.
    // The Y4M file is sound too, but its 80 x 60 pictures do not fit resolution 1.
    const Case cases[] = {
        {{"--resolution", "4"}, 2, "--resolution"},
        {{"--table-mode", "42"}, 2, "--table-mode"},
        {{"--security-code", "123456789"}, 2, "--security-code"},
        {{"--security-code", "12a"}, 2, "--security-code"},
        {{"--synthetic", "0"}, 2, "--synthetic"},
        {{"--key-interval", "0"}, 2, "--key-interval"},
        {{"--revision", "3"}, 2, "--revision"},
        {{"--capture-start", "2007-05-01"}, 2, "--capture-start"},
        {{"--capture-start", "2007-05-01 14:32:05 x"}, 2, "--capture-start"},
        {{"--capture-jump", "2007-05-01 14:32:05"}, 2, "--capture-jump"},
        {{"--capture-jump", "900=2007-05-01 14:32:05", "--capture-jump", "800=2007-05-01 14:00:00"},
         2,
         "--capture-jump"},
        {{"--y4m", y4m, "--rgb", y4m}, 2, "cannot be combined"},
        {{"--y4m", y4m, "--resolution", "1"}, 1, "not of the recording's size"},
        {{"--y4m", dir.File("missing.y4m")}, 1, "cannot be opened"},
        {{"--y4m", dir.File("mono.y4m")}, 1, "chroma mono"},
        {{"--y4m", dir.File("cut.y4m")}, 1, "cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        std::vector<std::string> arguments = {"write", "video", rec};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const auto result = Run(arguments);
        EXPECT_EQ(result.status, c.status);
        // For a bad option the message looked for is the option's own name, so the error must say
        // which one was wrong.
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    // An option that is valid for one kind is refused for another, not ignored.
    const auto demo = Run({"write", "demo", rec, "--fine"});
    EXPECT_EQ(demo.status, 2);
    EXPECT_NE(demo.err.find("for kind video"), std::string::npos) << demo.err;
}

}  // namespace
}  // namespace qv
