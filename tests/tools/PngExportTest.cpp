// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/RecordingScript.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace qv {
namespace {

using test::Indexing;

// Exports one scripted recording both as PNG and as PPM and lets outside programs judge the PNG
// files. Both folders go to a Python script, and the sorted list of PNG paths then goes to
// pngcheck and to ImageMagick's identify. The paths pass through a set because a directory
// iterator promises no order.
std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().string());
    }
    return {names.begin(), names.end()};
}

// Exported PNG files are read back by three readers that are not ours: pngcheck, Python's
// zlib (every chunk's CRC, the inflated rows, the pixels against the PPM export of the same
// pictures) and ImageMagick.
TEST(PngExport, StrictReadersAcceptEveryPictureWithThePixelsOfThePpm) {
    test::TempDir dir;
    test::RecordingScript script(2);  // 160 x 120
    script.SetupKey(21).Relative(42).Difference();
    // The half-size key picture stands between full-size ones. Its export must still measure 160 x
    // 120, as the expected text below asks of every file.
    script.Key(21, /*halfSize=*/true).Key(21).Difference();
    const std::string rec = dir.File("rec.msd");
    ASSERT_TRUE(script.Write(rec, Indexing::kScanned));
    // The format serves as the folder name too, which keeps the two exports apart.
    for (const char* format : {"png", "ppm"}) {
        std::filesystem::create_directory(dir / format);
        const test::MsdtoolResult result = test::RunMsdtool(
            dir, {"export", rec, dir.File(format), "--images", "--format", format});
        ASSERT_EQ(result.status, 0) << result.err;
    }
    const std::vector<std::string> pngs = FilesIn(dir / "png");
    // With no files the loop below would expect nothing, and the programs would be started without
    // a picture to read.
    ASSERT_FALSE(pngs.empty());
    EXPECT_EQ(pngs.size(), FilesIn(dir / "ppm").size());

    const std::string checker = std::string(QV_SOURCE_DIR) + "/tests/support/check_png.py";
    const test::ProgramRun checked =
        test::RunProgram(dir, {"python3", checker, dir.File("png"), dir.File("ppm")});
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    std::vector<std::string> pngcheck = {"pngcheck", "-q"};
    pngcheck.insert(pngcheck.end(), pngs.begin(), pngs.end());
    const test::ProgramRun png = test::RunProgram(dir, pngcheck);
    EXPECT_EQ(png.status, 0) << png.out << png.err;
    std::vector<std::string> identify = {"identify", "-format", "%m %w %h %z\n"};
    identify.insert(identify.end(), pngs.begin(), pngs.end());
    const test::ProgramRun described = test::RunProgram(dir, identify);
    ASSERT_EQ(described.status, 0) << described.err;
    // One line for each file, as the format given to identify ends in a line break. The last
    // number is the bit depth.
    std::string expected;
    for (size_t i = 0; i < pngs.size(); ++i) {
        expected += "PNG 160 120 8\n";
    }
    EXPECT_EQ(described.out, expected);
}

}  // namespace
}  // namespace qv
