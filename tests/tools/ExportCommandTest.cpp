// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/RecordingScript.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/Y4mFile.h"
#include "util/Digest.h"
#include "video/SecurityCode.h"

namespace qv {
namespace {

using test::Indexing;
using test::ReadY4m;
using test::RecordingScript;
using test::Slurp;
using test::Words;
using test::Y4m;

// Exports scripted recordings with msdtool and compares the results with the digest lines that
// RecordingScript foretells. One script gives both the recording and its expected lines, so the
// tests need no stored pictures. ExpectFramesMatch is the main check for y4m files; ffmpeg and
// ffprobe serve as second readers for video and images. Other tests cover the bounds of a run,
// security codes, refused options and the images' folder, and the last one checks the SHA-256
// lines of the frames command.
std::string Md5Of(const std::string& bytes, size_t offset, size_t size) {
    // The range must lie inside bytes, as nothing here checks it. The cast is needed because
    // Md5Hex takes unsigned bytes.
    return Md5Hex({reinterpret_cast<const uint8_t*>(bytes.data()) + offset, size});
}

// Every second sample of every second row: undoes a two-fold enlargement.
std::string Decimated(const std::string& plane, size_t width, size_t height) {
    std::string out;
    // The width is that of the plane itself, as it is also the step from row to row. A luma plane
    // of 160 x 120 gives 80 x 60 = 4800 samples, a chroma plane of 40 x 120 gives 20 x 60 = 1200.
    for (size_t y = 0; y < height; y += 2) {
        for (size_t x = 0; x < width; x += 2) {
            out.push_back(plane[y * width + x]);
        }
    }
    return out;
}

// A 160 x 120 recording: a setup key frame, a relative picture, difference frames, an
// audio-only packet, a half-size key frame.
RecordingScript ExportScript() {
    // Other tests count on these places: the half-size key frame is packet 5, counted from 0,
    // which is in the image name ImagesInEachFormatAreTheSamePixels looks for, and
    // StartAndEndBoundTheRun picks its times by index. A packet put in earlier shifts them.
    RecordingScript script(2);
    script.SetupKey(21);
    script.Relative(42).Difference().AudioOnly().Difference();
    script.Key(21, /*halfSize=*/true).Key(21).Difference();
    return script;
}

constexpr size_t kWidth = 160, kHeight = 120;
// In 4:1:1 a chroma plane has a quarter of the width and the full height: 40 x 120 = 4800 samples
// beside 19200 of luma, so a frame is 28800 bytes.
constexpr size_t kLuma = kWidth * kHeight, kChroma = kLuma / 4, kFrame = kLuma + 2 * kChroma;

// Each test gets a fixture of its own and with it an empty directory, which is also where the runs
// are started from.
class ExportCommand : public ::testing::Test {
  protected:
    // Takes the arguments by value because it puts the command's name in front of them.
    test::MsdtoolResult Run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "export");
        return test::RunMsdtool(dir, std::move(arguments));
    }

    // Checks out.y4m against the digest lines of the pictures it should hold: the planes
    // of a shown full-size picture are Y, V, U as decoded; a half-size one enlarged; a
    // packet without a picture repeats the frame before (black at the start).
    void ExpectFramesMatch(const std::string& y4mPath, const std::vector<std::string>& lines) {
        const Y4m y4m = ReadY4m(Slurp(y4mPath), kFrame);
        ASSERT_FALSE(y4m.header.empty());
        // The 20 characters include the space after H120, so a height of 1200 would not pass.
        EXPECT_EQ(y4m.header.substr(0, 20), "YUV4MPEG2 W160 H120 ");
        EXPECT_NE(y4m.header.find(" C411"), std::string::npos);
        // Stops here on a different count, because the loop indexes the frames by line.
        ASSERT_EQ(y4m.frames.size(), lines.size());
        // The expected timestamps file grows along with the loop, one time for each line, and is
        // compared as a whole at the end. Packets without a picture have a time there too.
        std::string timestamps = "# timestamp format v2\n";
        // Black in video range: luma 16, both chroma planes 128. This is what the file must hold
        // before the first picture is shown.
        std::string previous = std::string(kLuma, '\x10') + std::string(2 * kChroma, '\x80');
        for (size_t i = 0; i < lines.size(); ++i) {
            // The words of a line are packet number, time, size, half-size flag, shown flag and
            // then the digests of Y, V and U.
            const std::vector<std::string> words = Words(lines[i]);
            timestamps += words[1] + "\n";
            const std::string& frame = y4m.frames[i];
            // Asked before the half-size flag because a picture that is not shown has no digests
            // to compare.
            if (words[4] == "0") {
                EXPECT_EQ(frame, previous) << lines[i];
            } else if (words[3] == "1") {
                // The digest was made over the small picture, so the enlargement is undone first.
                // The string from Decimated is a temporary, but it lives until the whole
                // expression is done, so the pointer into it holds while Md5Hex runs.
                EXPECT_EQ(Md5Hex({reinterpret_cast<const uint8_t*>(
                                      Decimated(frame.substr(0, kLuma), kWidth, kHeight).data()),
                                  kLuma / 4}),
                          words[5])
                    << lines[i];
                // The plane after luma and the first chroma plane is V, the second digest. It is a
                // quarter as wide as the luma but as high, hence the 40 x 120 passed on.
                EXPECT_EQ(
                    Md5Hex(
                        {reinterpret_cast<const uint8_t*>(
                             Decimated(frame.substr(kLuma + kChroma), kWidth / 4, kHeight).data()),
                         kChroma / 4}),
                    words[6])
                    << lines[i];
            } else {
                EXPECT_EQ(Md5Of(frame, 0, kLuma), words[5]) << lines[i];
                // The file stores Y, U, V while the digests come as Y, V, U, so the offsets cross
                // over: V starts at 24000 and U at 19200.
                EXPECT_EQ(Md5Of(frame, kLuma + kChroma, kChroma), words[6]) << lines[i];
                EXPECT_EQ(Md5Of(frame, kLuma, kChroma), words[7]) << lines[i];
            }
            // Set for repeated frames too, so several packets without a picture in a row all
            // repeat the last one shown.
            previous = frame;
        }
        EXPECT_EQ(Slurp(y4mPath + ".timestamps"), timestamps);
    }

    test::TempDir dir;
};

TEST_F(ExportCommand, Y4mHoldsEveryPresentedPictureInEveryIndexMode) {
    const RecordingScript script = ExportScript();
    for (const Indexing indexing :
         {Indexing::kScanned, Indexing::kRevision1, Indexing::kRevision2}) {
        // A directory for each index mode, so that nothing written for one mode lies beside the
        // recording of the next.
        test::TempDir fresh;
        const std::string rec = fresh.File("rec.msd"), out = fresh.File("out.y4m");
        ASSERT_TRUE(script.Write(rec, indexing));
        const test::MsdtoolResult result = Run({rec, out});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");  // no progress bar when stderr is not a terminal
        ExpectFramesMatch(out, script.ExpectedLines());
    }
}

TEST_F(ExportCommand, ATerminalSeesAProgressBar) {
    const RecordingScript script = ExportScript();
    const std::string rec = dir.File("rec.msd"), seen = dir.File("terminal");
    ASSERT_TRUE(script.Write(rec, Indexing::kScanned));
    // script(1) gives the command a terminal and copies what it wrote there; it runs the
    // command through a shell, so each word is quoted.
    const std::string command = test::ShellQuoted(QV_MSDTOOL) + " export " +
                                test::ShellQuoted(rec) + " " +
                                test::ShellQuoted(dir.File("out.y4m"));
    // With -e, script ends with the command's own exit status; otherwise a failed export would go
    // unnoticed. The /dev/null takes the typescript file, and the terminal's output still arrives
    // in run.out.
    const test::ProgramRun run = test::RunProgram(dir, {"script", "-qec", command, "/dev/null"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = run.out;
    // The last state of the bar must show the full count on both sides, so eight expected lines
    // give "] 8/8 pictures, ".
    const size_t pictures = script.ExpectedLines().size();
    EXPECT_NE(
        text.find("] " + std::to_string(pictures) + "/" + std::to_string(pictures) + " pictures, "),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("/s"), std::string::npos) << text;
    // The bar ends its line, so later output starts on a fresh one.
    EXPECT_EQ(text.back(), '\n');
}

TEST_F(ExportCommand, StartAndEndBoundTheRun) {
    const RecordingScript script = ExportScript();
    const std::string rec = dir.File("rec.msd"), out = dir.File("part.y4m");
    ASSERT_TRUE(script.Write(rec, Indexing::kRevision2));
    const std::vector<uint32_t>& times = script.PacketTimes();
    // Packets 2 (audio only) to 5: the run shows from packet 3 on.
    const test::MsdtoolResult result =
        Run({rec, out, "--start", std::to_string(times[2]), "--end", std::to_string(times[5])});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string>& all = script.ExpectedLines();
    ExpectFramesMatch(out, std::vector<std::string>(all.begin() + 2, all.begin() + 5));
}

TEST_F(ExportCommand, AProtectedRecordingShowsOnlyUnderItsCode) {
    RecordingScript script(2);
    script.Protect(DeriveCodeValues("20261218")).Key(21).Relative(42).Difference();
    const std::string rec = dir.File("protected.msd"), out = dir.File("out.y4m");
    ASSERT_TRUE(script.Write(rec, Indexing::kRevision1));
    ASSERT_EQ(Run({rec, out, "--code", "20261218"}).status, 0);
    ExpectFramesMatch(out, script.ExpectedLines());

    // Without the code no picture can be shown, and --allow-missing turns that from a failure into
    // a file of blank frames. It overwrites the output of the run above.
    ASSERT_EQ(Run({rec, out, "--allow-missing"}).status, 0);
    std::vector<std::string> unshown;
    for (const std::string& line : script.ExpectedLines()) {
        const std::vector<std::string> words = Words(line);
        // Keeps the number and time of each line and marks the picture as not shown.
        // ExpectFramesMatch then wants the black starting frame for all of them, with the times
        // unchanged.
        unshown.push_back(words[0] + " " + words[1] + " 0x0 0 0 - - -\n");
    }
    ExpectFramesMatch(out, unshown);
}

// Pictures the run cannot show: stderr counts them with verify's reasons, and the export
// fails without a file unless they are allowed; both for y4m and for images.
TEST_F(ExportCommand, PicturesNotShownFailTheExportUnlessAllowed) {
    // Three packets, each with a picture, so the reasons in the message must add up to 3: one
    // coded under another code and two without tables.
    RecordingScript script(2);
    script.Protect(DeriveCodeValues("20261218")).Key(21).Relative(42).Difference();
    const std::string rec = dir.File("protected.msd"), y4m = dir.File("out.y4m");
    const std::string images = dir.File("images");
    ASSERT_TRUE(script.Write(rec, Indexing::kRevision2));
    std::filesystem::create_directory(images);
    const std::string wrongCode =
        "3 of 3 pictures not shown: 1 coded under another security code (wrong or missing "
        "--code), 2 no code tables in force yet";
    // Rows run once for y4m and once for images. In the last row the newline right after the
    // reasons shows that "; nothing written" was not added.
    struct Case {
        const char* options;
        int status;
        std::string said;  // on stderr; empty: nothing
        size_t images;
    } cases[] = {
        {"--code 20261218", 0, "", 3},
        {"", 1, wrongCode + "; nothing written", 0},
        {"--code 20261219 -j 2", 1, wrongCode + "; nothing written", 0},
        {"--allow-missing", 0, wrongCode + "\n", 0},
    };
    for (const Case& c : cases) {
        for (const std::vector<std::string>& output :
             std::vector<std::vector<std::string>>{{y4m}, {images, "--images"}}) {
            // The options come last, after the output words, and a row with an empty text adds
            // none.
            std::vector<std::string> arguments = {rec};
            arguments.insert(arguments.end(), output.begin(), output.end());
            for (const std::string& word : Words(c.options)) {
                arguments.push_back(word);
            }
            const test::MsdtoolResult result = Run(arguments);
            const std::string label = std::string(c.options) + " " + output[0];
            EXPECT_EQ(result.status, c.status) << label << "\n" << result.err;
            EXPECT_NE(result.err.find(c.said), std::string::npos) << label << result.err;
            // Needed beside the search above, because an empty text is found in any string. This
            // one demands that stderr is empty exactly when nothing is expected there.
            EXPECT_EQ(c.said.empty(), result.err.empty()) << label << result.err;
            if (output.size() == 1) {
                // The y4m file and its timestamps come and go together: a failed export must leave
                // neither.
                EXPECT_EQ(std::filesystem::exists(y4m), c.status == 0) << label;
                EXPECT_EQ(std::filesystem::exists(y4m + ".timestamps"), c.status == 0) << label;
                // Removed so that a file from a run that worked cannot be mistaken for one left by
                // the next, failing run.
                std::filesystem::remove(y4m);
                std::filesystem::remove(y4m + ".timestamps");
            } else {
                // Counts the entries up to the end iterator. The folder was there before the run,
                // so even a failed export has to leave it in place; opening a missing one would
                // throw.
                const auto files = std::distance(std::filesystem::directory_iterator(images),
                                                 std::filesystem::directory_iterator());
                EXPECT_EQ(static_cast<size_t>(files), c.images) << label;
                std::filesystem::remove_all(images);
                std::filesystem::create_directory(images);
            }
        }
    }
}

TEST_F(ExportCommand, FfmpegReadsConvertsAndGivesTheFramesBack) {
    // A missing ffmpeg fails the test here, so it cannot pass without having compared anything.
    ASSERT_EQ(std::system("command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null"), 0)
        << "ffmpeg is installed by scripts/setup.sh";
    const RecordingScript script = ExportScript();
    const std::string rec = dir.File("rec.msd"), out = dir.File("out.y4m");
    const std::string mkv = dir.File("out.mkv"), back = dir.File("back.yuv");
    ASSERT_TRUE(script.Write(rec, Indexing::kScanned));
    ASSERT_EQ(Run({rec, out}).status, 0);
    // FFV1 is lossless, so the frames taken back out of the mkv must equal the exported ones byte
    // for byte.
    ASSERT_EQ(test::RunProgram(dir, {"ffmpeg", "-v", "error", "-y", "-i", out, "-c:v", "ffv1", mkv})
                  .status,
              0);
    // With -count_frames, ffprobe decodes the stream and counts what it gets, not what the
    // container claims.
    const test::ProgramRun count = test::RunProgram(
        dir, {"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
              "stream=nb_read_frames,pix_fmt", "-of", "default=nw=1", mkv});
    ASSERT_EQ(count.status, 0) << count.err;
    EXPECT_EQ(count.out, "pix_fmt=yuv411p\nnb_read_frames=" +
                             std::to_string(script.ExpectedLines().size()) + "\n");
    ASSERT_EQ(test::RunProgram(dir, {"ffmpeg", "-v", "error", "-y", "-i", mkv, "-f", "rawvideo",
                                     "-pix_fmt", "yuv411p", back})
                  .status,
              0);
    const Y4m ours = ReadY4m(Slurp(out), kFrame);
    const std::string theirs = Slurp(back);
    // Raw video has no headers: frame i starts at i * 28800, frame 2 at 57600. The size has to be
    // right before the loop compares at those offsets.
    ASSERT_EQ(theirs.size(), ours.frames.size() * kFrame);
    for (size_t i = 0; i < ours.frames.size(); ++i) {
        EXPECT_EQ(theirs.compare(i * kFrame, kFrame, ours.frames[i]), 0) << "frame " << i;
    }
}

TEST_F(ExportCommand, ImagesInEachFormatAreTheSamePixels) {
    const RecordingScript script = ExportScript();
    const std::string rec = dir.File("rec.msd");
    ASSERT_TRUE(script.Write(rec, Indexing::kScanned));
    size_t shown = 0;
    for (const std::string& line : script.ExpectedLines()) {
        // Images are written only for pictures shown. A packet without one gets no file, where the
        // y4m export repeats a frame.
        shown += Words(line)[4] == "1" ? 1 : 0;
    }
    // The name is the packet number in six digits and the time in ten: packet 5 at 200.
    const std::string picture = "000005_0000000200";  // the half-size key frame, enlarged
    // ppm has to come first: the later rounds compare their pixels with the file it leaves.
    for (const char* format : {"ppm", "png", "jpg"}) {
        const std::filesystem::path folder = dir / format;
        std::filesystem::create_directory(folder);
        const test::MsdtoolResult result =
            Run({rec, folder.string(), "--images", "--format", format});
        ASSERT_EQ(result.status, 0) << result.err;
        size_t files = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
            ++files;
        }
        EXPECT_EQ(files, shown) << format;
        const std::string decoded = dir.File(std::string(format) + ".rgb");
        ASSERT_EQ(test::RunProgram(dir, {"ffmpeg", "-v", "error", "-y", "-i",
                                         (folder / picture).string() + "." + format, "-f",
                                         "rawvideo", "-pix_fmt", "rgb24", decoded})
                      .status,
                  0)
            << format;
        const std::string pixels = Slurp(decoded);
        // Three bytes for each of the 19200 pixels, 57600 in all, which also proves that the
        // half-size picture was enlarged.
        ASSERT_EQ(pixels.size(), kLuma * 3) << format;
        // The pixels are the last 57600 bytes of the PPM, so its text header need not be parsed.
        // JPEG is lossy, so for jpg only the size is checked.
        const std::string ppm = Slurp((dir / "ppm" / (picture + ".ppm")).string());
        if (std::string(format) != "jpg") {
            EXPECT_EQ(ppm.substr(ppm.size() - kLuma * 3), pixels) << format;
        }
    }
}

TEST_F(ExportCommand, UsageAndFailures) {
    const RecordingScript script = ExportScript();
    const std::string rec = dir.File("rec.msd");
    ASSERT_TRUE(script.Write(rec, Indexing::kScanned));
    { std::ofstream(dir.File("a-file")) << "not a folder\n"; }
    // Status 2 is for options that are wrong or do not fit together, status 1 for files and
    // folders that cannot be used. The .wav row ends with 1: the command line is well formed, but
    // the recording holds video.
    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* text;
    } cases[] = {
        {{rec, dir.File("out.avi")}, 2, "OUT must name"},
        {{rec, dir.File("out.y4m"), "--format", "png"}, 2, "--format is for --images"},
        {{rec, dir.File(""), "--images", "--format", "gif"}, 2, "--format takes"},
        {{rec, dir.File("out.y4m"), "--start", "50", "--end", "10"}, 2, "--end lies before"},
        {{rec, dir.File("out.y4m"), "--end", "soon"}, 2, "--end takes"},
        {{rec, dir.File("out.wav"), "--start", "10"}, 1, "not an audio recording"},
        {{rec, dir.File("a-file"), "--images"}, 1, "a-file: not a folder"},
        {{rec, dir.File("no-folder/out.y4m")}, 1, "cannot be written"},
        {{dir.File("missing.msd"), dir.File("out.y4m")}, 1, "cannot be opened"},
    };
    for (const Case& c : cases) {
        const test::MsdtoolResult result = Run(c.arguments);
        EXPECT_EQ(result.status, c.status) << ::testing::PrintToString(c.arguments);
        EXPECT_NE(result.err.find(c.text), std::string::npos)
            << ::testing::PrintToString(c.arguments) << "\n"
            << result.err;
    }
}

// The images' folder is made as `mkdir -p` makes it, and goes again with a failed export.
TEST_F(ExportCommand, TheImagesFolderIsMadeWhenMissingAndOnlyKeptWithItsPictures) {
    const std::string rec = dir.File("rec.msd");
    ASSERT_TRUE(ExportScript().Write(rec, Indexing::kScanned));
    // With its single picture locked, an export without the code has nothing to show and must fail
    // after the folder was asked for.
    RecordingScript protectedScript(2);
    protectedScript.Protect(DeriveCodeValues("20261218")).Key(21);
    const std::string locked = dir.File("protected.msd");
    ASSERT_TRUE(protectedScript.Write(locked, Indexing::kScanned));
    { std::ofstream(dir.File("a-file")) << "not a folder\n"; }
    // For the last row, left names the parent "gone" and not "gone/stills": a failed export must
    // also take away the folders it made on the way.
    struct Case {
        std::string recording;
        std::string out;
        int status;
        const char* said;  // on stderr; empty: nothing
        std::string left;  // a folder that must exist afterwards, or must not when it failed
    } cases[] = {
        {rec, "stills/", 0, "", "stills"},
        {rec, "nested/deeper/stills", 0, "", "nested/deeper/stills"},
        {rec, "a-file/stills", 1, "a-file/stills: cannot make the folder: Not a directory",
         "a-file/stills"},
        {locked, "gone/stills", 1, "nothing written", "gone"},
    };
    for (const Case& c : cases) {
        const test::MsdtoolResult result =
            Run({c.recording, dir.File(c.out), "--images", "--format", "png"});
        EXPECT_EQ(result.status, c.status) << c.out << "\n" << result.err;
        EXPECT_NE(result.err.find(c.said), std::string::npos) << c.out << "\n" << result.err;
        EXPECT_EQ(std::string(c.said).empty(), result.err.empty()) << c.out << "\n" << result.err;
        const std::filesystem::path left = dir.File(c.left);
        // False for a path that is missing and for one that leads through a file, so one check
        // serves both kinds of failure.
        EXPECT_EQ(std::filesystem::is_directory(left), c.status == 0) << c.out;
        if (c.status == 0) {
            // A folder alone is not enough; the export must have put pictures in it.
            EXPECT_GT(std::distance(std::filesystem::directory_iterator(left),
                                    std::filesystem::directory_iterator()),
                      0)
                << c.out;
        }
    }
}

// The fingerprints do not depend on how the player finds the packets, nor on where the
// run starts: a run from any packet prepares the references its pictures need. (Only a
// recording that breaks the writer's rules, a relative key frame after a difference frame
// with mode-0 tiles in its group, shows that picture differently from another start.)
TEST(FramesSha256, TheReportIsTheSameInEveryIndexModeAndFromEveryStart) {
    RecordingScript script(2);
    script.SetupKey(21);
    script.Relative(42).Difference().AudioOnly().Difference().Key(0).Relative(0);
    script.Key(21, /*halfSize=*/true).Key(21).Relative(42).Difference().Difference();
    const std::vector<uint32_t>& times = script.PacketTimes();
    // Filled in the first round, the scanned one, and compared with the lines of the other index
    // modes.
    std::vector<std::string> reference;
    for (const Indexing indexing :
         {Indexing::kScanned, Indexing::kRevision1, Indexing::kRevision2}) {
        test::TempDir dir;
        const std::string rec = dir.File("rec.msd");
        ASSERT_TRUE(script.Write(rec, indexing));
        const test::MsdtoolResult md5 = test::RunMsdtool(dir, {"frames", rec, "--digest"});
        const test::MsdtoolResult full =
            test::RunMsdtool(dir, {"frames", rec, "--digest", "--sha256"});
        ASSERT_EQ(full.status, 0) << full.err;
        std::vector<std::string> lines;
        std::istringstream text(full.out);
        for (std::string line; std::getline(text, line);) {
            // getline drops the newline. It is put back so that joined lines can be compared with
            // the raw output of the later runs.
            lines.push_back(line + "\n");
        }
        ASSERT_EQ(lines.size(), script.ExpectedLines().size());
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::vector<std::string> sha = Words(lines[i]);
            const std::vector<std::string> md = Words(script.ExpectedLines()[i]);
            // Only the digests may differ between the MD5 and SHA-256 lines; the first five words,
            // from packet number to shown flag, must agree.
            EXPECT_EQ(std::vector<std::string>(sha.begin(), sha.begin() + 5),
                      std::vector<std::string>(md.begin(), md.begin() + 5));
            // A SHA-256 is 64 hex digits; a packet without a picture has a single dash in its
            // place.
            EXPECT_EQ(sha[5].size(), md[4] == "1" ? 64u : 1u) << lines[i];
        }
        if (reference.empty()) {
            reference = lines;
        }
        EXPECT_EQ(lines, reference);
        // Starts at 1, since a run from packet 0 is the full run already compared.
        for (size_t packet = 1; packet < times.size(); ++packet) {
            const test::MsdtoolResult later = test::RunMsdtool(
                dir,
                {"frames", rec, "--digest", "--sha256", "--start", std::to_string(times[packet])});
            ASSERT_EQ(later.status, 0) << later.err;
            std::string expected;
            for (const std::string& line : reference) {
                if (std::stoul(Words(line)[0]) >= packet) {
                    expected += line;
                }
            }
            EXPECT_EQ(later.out, expected) << "from packet " << packet;
        }
    }
}

}  // namespace
}  // namespace qv
