// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace qv {
namespace {

using test::RunMsdtool;
using test::RunProgram;

// "PNG W H colour type" of a file, as identify reads it.
std::string Described(const test::TempDir& dir, const std::string& png) {
    const test::ProgramRun run = RunProgram(dir, {"identify", "-format", "%m %w %h %[type]", png});
    return run.status == 0 ? run.out : run.err;
}

// At full size the thumbnail is the picture a run from a tenth of the recording shows
// first, drawn as the window draws it (check_png.py compares every pixel with the PPM
// frames --images writes); --size shrinks it, never enlarges it, and leaves no alpha.
TEST(ThumbnailCommand, IsThePictureFromATenthOfTheWayInAtMostSizeAcross) {
    test::TempDir dir;
    const std::string rec = dir.File("rec.msd");
    ASSERT_EQ(RunMsdtool(dir, {"write", "video", rec, "--synthetic", "4"}).status, 0);
    // The synthetic scene's duration is 3960 ms: a tenth is 396 ms, the picture at 400.
    std::filesystem::create_directory(dir / "ppm");
    ASSERT_EQ(RunMsdtool(dir, {"frames", rec, "--start", "396", "--images", "-o", dir.File("ppm")})
                  .status,
              0);
    std::vector<std::filesystem::path> frames;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "ppm")) {
        frames.push_back(entry.path());
    }
    std::sort(frames.begin(), frames.end());
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0].stem().string().substr(0, 7), "000010_");
    for (size_t i = 1; i < frames.size(); ++i) {
        std::filesystem::remove(frames[i]);
    }
    std::filesystem::create_directory(dir / "png");
    const std::string full = (dir / "png" / frames[0].stem()).string() + ".png";
    const test::ProgramRun made = RunMsdtool(dir, {"thumbnail", rec, full, "--size", "1000"});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string checker = std::string(QV_SOURCE_DIR) + "/tests/support/check_png.py";
    const test::ProgramRun checked =
        RunProgram(dir, {"python3", checker, dir.File("png"), dir.File("ppm")});
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    EXPECT_EQ(Described(dir, full), "PNG 640 480 TrueColor");

    const struct {
        std::vector<std::string> size;
        std::string expected;
    } sizes[] = {{{}, "PNG 256 192 TrueColor"}, {{"--size", "100"}, "PNG 100 75 TrueColor"}};
    for (const auto& size : sizes) {
        const std::string out = dir.File("small.png");
        std::vector<std::string> arguments = {"thumbnail", rec, out};
        arguments.insert(arguments.end(), size.size.begin(), size.size.end());
        ASSERT_EQ(RunMsdtool(dir, arguments).status, 0);
        EXPECT_EQ(RunProgram(dir, {"pngcheck", "-q", out}).status, 0);
        EXPECT_EQ(Described(dir, out), size.expected);
    }
}

// No thumbnail, and no file, for a protected recording without its code (nor with a
// wrong one), a sound recording or what is no recording; a usage error for a bad size.
TEST(ThumbnailCommand, RefusesWhatHasNoPictureToShow) {
    test::TempDir dir;
    const std::string locked = dir.File("locked.msd");
    const std::string sound = dir.File("sound.msd");
    const std::string text = dir.File("text.msd");
    ASSERT_EQ(
        RunMsdtool(dir, {"write", "video", locked, "--synthetic", "1", "--security-code", "8642"})
            .status,
        0);
    ASSERT_EQ(RunMsdtool(dir, {"write", "audio", sound}).status, 0);
    test::RunProgram(dir, {"sh", "-c", "echo MSD not a recording > " + test::ShellQuoted(text)});
    const std::string out = dir.File("out.png");
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    } cases[] = {
        {{locked}, 1, "protected"},
        {{locked, "--code", "1111"}, 1, "protected"},
        {{sound}, 1, "sound recording"},
        {{text}, 1, "not a recording"},
        {{locked, "--size", "0"}, 2, "--size"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"thumbnail", c.arguments[0], out};
        arguments.insert(arguments.end(), c.arguments.begin() + 1, c.arguments.end());
        const test::ProgramRun run = RunMsdtool(dir, arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments[0];
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.arguments[0];
    }
    EXPECT_EQ(RunMsdtool(dir, {"thumbnail", locked, out, "--code", "8642"}).status, 0);
    EXPECT_EQ(RunProgram(dir, {"pngcheck", "-q", out}).status, 0);
}

// The desktop's thumbnailer entry, run as a file manager runs it: its Exec line with %s,
// %i and %o replaced, through this build's msdtool as TryExec names it.
TEST(ThumbnailCommand, TheThumbnailerEntryMakesAPng) {
    test::TempDir dir;
    const std::string entry =
        test::Slurp(std::string(QV_SOURCE_DIR) + "/packaging/quenvista.thumbnailer");
    EXPECT_NE(entry.find("[Thumbnailer Entry]\n"), std::string::npos);
    EXPECT_NE(entry.find("TryExec=msdtool\n"), std::string::npos);
    EXPECT_NE(entry.find("MimeType=application/x-msd-recording;\n"), std::string::npos);
    const size_t at = entry.find("Exec=msdtool ");
    ASSERT_NE(at, std::string::npos);
    std::string exec = entry.substr(at + 13, entry.find('\n', at) - at - 13);
    const std::string rec = dir.File("a recording.msd");
    const std::string png = dir.File("thumb.png");
    ASSERT_EQ(RunMsdtool(dir, {"write", "demo", rec}).status, 0);
    std::vector<std::string> arguments;
    for (const std::string& word : test::Words(exec)) {
        arguments.push_back(word == "%s" ? "128" : word == "%i" ? rec : word == "%o" ? png : word);
    }
    const test::ProgramRun run = RunMsdtool(dir, arguments);
    ASSERT_EQ(run.status, 0) << exec << ": " << run.err;
    EXPECT_EQ(RunProgram(dir, {"pngcheck", "-q", png}).status, 0);
    EXPECT_EQ(Described(dir, png), "PNG 128 96 TrueColor");
}

}  // namespace
}  // namespace qv
