/*
 * Exports two generated camera recordings through ExportCompare and reads the written files back
 * from disk. The fixture places both recordings on one CompareClock and lists their paths in the
 * same order, so an index means the same pane in both. The expected pictures come from msdtool's
 * export of each recording, while Python and sha256sum act as independent readers of the table and
 * the hash list. The last test makes an output name collide with a recording and expects a
 * refusal.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CompareCameras.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/Y4mFile.h"
#include "ui/CompareExport.h"

namespace qv {
namespace {

using test::TempDir;

// Bytes of one 4:2:0 picture: 160 * 120 = 19200 of luma and half as many of chroma, 28800
// together.
constexpr size_t kFrame = 160 * 120 * 3 / 2;

// Two cameras a second apart, ten pictures a second each for two seconds: the instants are
// every 100 ms from the first camera's first picture to the second's last.
class CompareExportTest : public ::testing::Test {
  protected:
    CompareExportTest() {
        for (const auto& [name, second] : {std::pair{"a.msd", 0}, std::pair{"b.msd", 1}}) {
            const std::string path = test::WriteCamera(dir, name, static_cast<uint8_t>(second), 20);
            clock.AddPane(test::PlacedPictures(path));
            panes.push_back({path, {}});
        }
        std::filesystem::create_directory(dir.File("out"));
    }
    // A pane's recording exported whole by msdtool: the frames as the window draws them.
    std::vector<std::string> OwnFrames(size_t pane) {
        // Both panes use this one file name, so the frames are read into memory before the next
        // call writes it again.
        const std::string own = dir.File("own.y4m");
        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function
        // that returns a value.
        EXPECT_EQ(test::RunMsdtool(dir, {"export", panes[pane].recording, own}).status, 0);
        return test::ReadY4m(test::Slurp(own), kFrame).frames;
    }

    TempDir dir;
    CompareClock clock;
    std::vector<ComparePaneSource> panes;
};

TEST_F(CompareExportTest, EveryPaneGetsAFrameForEveryInstant) {
    const std::string name = dir.File("out/cmp");
    std::string reason;
    ASSERT_TRUE(ExportCompare(clock, panes, name, reason)) << reason;

    const test::Y4m first = test::ReadY4m(test::Slurp(name + ".1.y4m"), kFrame);
    const test::Y4m second = test::ReadY4m(test::Slurp(name + ".2.y4m"), kFrame);
    ASSERT_EQ(first.frames.size(), 30u);
    ASSERT_EQ(second.frames.size(), 30u);
    // Instant 29 is 2900 ms; the first camera's last picture starts at 1900 ms, so its pane is
    // blank here.
    const std::string black = first.frames[29];
    // Video black: 19200 luma bytes of 16, then 9600 chroma bytes of the neutral 128.
    EXPECT_EQ(black, std::string(kFrame * 2 / 3, '\x10') + std::string(kFrame / 3, '\x80'));
    const std::vector<std::string> a = OwnFrames(0);
    const std::vector<std::string> b = OwnFrames(1);
    ASSERT_EQ(a.size(), 20u);
    for (size_t i = 0; i < 30; ++i) {
        // The first pane has pictures for instants 0 to 19, the second for 10 to 29; instant 12
        // pairs a[12] with b[2].
        EXPECT_EQ(first.frames[i], i < 20 ? a[i] : black) << "frame " << i;
        EXPECT_EQ(second.frames[i], i < 10 ? black : b[i - 10]) << "frame " << i;
    }
    std::string times = "# timestamp format v2\n";
    for (int i = 0; i < 30; ++i) {
        times += std::to_string(i * 100) + "\n";
    }
    EXPECT_EQ(test::Slurp(name + ".timestamps"), times);
}

TEST_F(CompareExportTest, TheTableAndTheHashesReadBackWithOtherReaders) {
    const std::string name = dir.File("out/cmp");
    std::string reason;
    ASSERT_TRUE(ExportCompare(clock, panes, name, reason)) << reason;

    // Rows 0, 10 and 29 cover the three situations: only the first pane has a picture, both have
    // one, only the second has one.
    const char* const script =
        "import csv, sys\n"
        "rows = list(csv.DictReader(open(sys.argv[1], newline='')))\n"
        "print(len(rows))\n"
        "for i in (0, 10, 29):\n"
        "    r = rows[i]\n"
        "    print(r['instant_ms'], r['clock'], r['pane1_picture'], r['pane1_recorded_ms'],"
        " r['pane2_picture'], r['pane2_recorded_ms'])\n";
    const test::ProgramRun table = test::RunProgram(dir, {"python3", "-c", script, name + ".csv"});
    ASSERT_EQ(table.status, 0) << table.err;
    // Empty fields still get print's separators, hence the two trailing spaces in the first row
    // and the three spaces in the last.
    EXPECT_EQ(table.out,
              "30\n"
              "0 2026-03-01 10:00:00.000 1 0  \n"
              "1000 2026-03-01 10:00:01.000 11 1000 1 0\n"
              "2900 2026-03-01 10:00:02.900   20 1900\n");

    // The list is checked from inside the output folder, so its file names resolve there; --strict
    // also fails on badly formed lines.
    const std::vector<std::string> check = {"env",      "-C", dir.File("out"), "sha256sum",
                                            "--strict", "-c", "cmp.sha256"};
    const test::ProgramRun hashes = test::RunProgram(dir, check);
    EXPECT_EQ(hashes.status, 0) << hashes.out << hashes.err;
    // A zero status covers only the files that are listed, so each output is also looked for by
    // name.
    for (const char* file :
         {"cmp.1.y4m", "cmp.2.y4m", "cmp.timestamps", "cmp.csv", "cmp.report.txt"}) {
        EXPECT_NE(hashes.out.find(std::string(file) + ": OK"), std::string::npos) << file;
    }
    const std::string report = test::Slurp(name + ".report.txt");
    EXPECT_NE(report.find("pane 2 (offset 0 ms)"), std::string::npos) << report;
    EXPECT_NE(report.find(panes[1].recording), std::string::npos);

    // A changed file no longer passes.
    std::filesystem::resize_file(name + ".2.y4m", std::filesystem::file_size(name + ".2.y4m") - 1);
    EXPECT_NE(test::RunProgram(dir, check).status, 0);
}

TEST_F(CompareExportTest, AFailedExportLeavesNothingBehind) {
    std::string reason;
    // A pane's output that would replace its own recording is refused.
    const std::string name = dir.File("a");
    // With the export name "a", the second pane's output is a.2.y4m, exactly the path its
    // recording now has.
    std::filesystem::copy_file(panes[0].recording, dir.File("a.2.y4m"));
    panes[1].recording = dir.File("a.2.y4m");
    EXPECT_FALSE(ExportCompare(clock, panes, name, reason));
    EXPECT_FALSE(std::filesystem::exists(name + ".1.y4m"));
    EXPECT_FALSE(std::filesystem::exists(name + ".sha256"));
}

}  // namespace
}  // namespace qv
