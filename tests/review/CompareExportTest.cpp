// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "review/CompareExport.h"
#include "support/CompareCameras.h"
#include "support/RunProgram.h"
#include "support/SmallFileSystem.h"
#include "support/TempDir.h"
#include "support/Y4mFile.h"

namespace qv {
namespace {

using test::TempDir;

constexpr size_t kFrame = 160 * 120 * 3 / 2;

// Keeps the stretches counted and what was said; cancels once `cancelAfter` counts have
// come in (0: from the start).
class Watcher : public JobObserver {
  public:
    explicit Watcher(std::optional<uint64_t> cancelAfter = std::nullopt)
        : cancelAfter(cancelAfter) {}
    void BeginCount(const char*, uint64_t total) override { totals.push_back(total); }
    void Count(uint64_t) override { ++counts; }
    void Say(const std::string& text) override { said.push_back(text); }
    bool Cancelled() const override { return cancelAfter && counts >= *cancelAfter; }

    std::vector<uint64_t> totals;
    std::vector<std::string> said;

  private:
    const std::optional<uint64_t> cancelAfter;
    std::atomic<uint64_t> counts{0};
};

std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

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
        const std::string own = dir.File("own.y4m");
        EXPECT_EQ(test::RunMsdtool(dir, {"export", panes[pane].recording, own}).status, 0);
        return test::ReadY4m(test::Slurp(own), kFrame).frames;
    }

    TempDir dir;
    CompareClock clock;
    std::vector<ComparePaneSource> panes;
};

TEST_F(CompareExportTest, EveryPaneGetsAFrameForEveryInstant) {
    const std::string name = dir.File("out/cmp");
    Watcher watcher;
    ASSERT_TRUE(ExportCompare(clock, panes, name, watcher)) << testing::PrintToString(watcher.said);
    // The frames of both panes, then each recording's verify for its report.
    ASSERT_EQ(watcher.totals.size(), 3u);
    EXPECT_EQ(watcher.totals[0], 60u);

    const test::Y4m first = test::ReadY4m(test::Slurp(name + ".1.y4m"), kFrame);
    const test::Y4m second = test::ReadY4m(test::Slurp(name + ".2.y4m"), kFrame);
    ASSERT_EQ(first.frames.size(), 30u);
    ASSERT_EQ(second.frames.size(), 30u);
    const std::string black = first.frames[29];
    EXPECT_EQ(black, std::string(kFrame * 2 / 3, '\x10') + std::string(kFrame / 3, '\x80'));
    const std::vector<std::string> a = OwnFrames(0);
    const std::vector<std::string> b = OwnFrames(1);
    ASSERT_EQ(a.size(), 20u);
    for (size_t i = 0; i < 30; ++i) {
        EXPECT_EQ(first.frames[i], i < 20 ? a[i] : black) << "frame " << i;
        EXPECT_EQ(second.frames[i], i < 10 ? black : b[i - 10]) << "frame " << i;
    }
    std::string times = "# timestamp format v2\n";
    for (int i = 0; i < 30; ++i) {
        times += std::to_string(i * 100) + "\n";
    }
    EXPECT_EQ(test::Slurp(name + ".timestamps"), times);
}

// From In to Out: the instants of that part alone, the first at In with what every pane
// shows there, the times counted from it; a range outside the span exports nothing.
TEST_F(CompareExportTest, ARangeExportsItsPartOfTheSpan) {
    const int64_t first = clock.Union().firstMs;
    const std::string name = dir.File("out/cmp");
    Watcher watcher;
    ASSERT_TRUE(ExportCompare(clock, panes, name, watcher, CompareRange{first + 950, first + 1400}))
        << testing::PrintToString(watcher.said);
    EXPECT_EQ(watcher.totals[0], 2u * 6u);
    const test::Y4m second = test::ReadY4m(test::Slurp(name + ".2.y4m"), kFrame);
    ASSERT_EQ(second.frames.size(), 6u);
    const std::vector<std::string> b = OwnFrames(1);
    EXPECT_EQ(second.frames[1], b[0]);  // 1000 ms: the second camera's first picture
    EXPECT_EQ(test::Slurp(name + ".timestamps"),
              "# timestamp format v2\n0\n50\n150\n250\n350\n450\n");
    const std::string report = test::Slurp(name + ".report.txt");
    EXPECT_NE(report.find("from: 2026-03-01 10:00:00.950\nto: 2026-03-01 10:00:01.400\n"),
              std::string::npos)
        << report;

    Watcher outside;
    EXPECT_FALSE(ExportCompare(clock, panes, dir.File("out/none"), outside,
                               CompareRange{first + 5000, first + 6000}));
    EXPECT_EQ(outside.said, std::vector<std::string>{"nothing to export"});
}

TEST_F(CompareExportTest, TheTableAndTheHashesReadBackWithOtherReaders) {
    const std::string name = dir.File("out/cmp");
    Watcher watcher;
    ASSERT_TRUE(ExportCompare(clock, panes, name, watcher)) << testing::PrintToString(watcher.said);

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
    EXPECT_EQ(table.out,
              "30\n"
              "0 2026-03-01 10:00:00.000 1 0  \n"
              "1000 2026-03-01 10:00:01.000 11 1000 1 0\n"
              "2900 2026-03-01 10:00:02.900   20 1900\n");

    const std::vector<std::string> check = {"env",      "-C", dir.File("out"), "sha256sum",
                                            "--strict", "-c", "cmp.sha256"};
    const test::ProgramRun hashes = test::RunProgram(dir, check);
    EXPECT_EQ(hashes.status, 0) << hashes.out << hashes.err;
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
    // A pane's output that would replace its own recording is refused.
    const std::string name = dir.File("a");
    std::filesystem::copy_file(panes[0].recording, dir.File("a.2.y4m"));
    panes[1].recording = dir.File("a.2.y4m");
    Watcher watcher;
    EXPECT_FALSE(ExportCompare(clock, panes, name, watcher));
    EXPECT_FALSE(std::filesystem::exists(name + ".1.y4m"));
    EXPECT_FALSE(std::filesystem::exists(name + ".1.y4m.timestamps"));
    EXPECT_FALSE(std::filesystem::exists(name + ".sha256"));
    ASSERT_FALSE(watcher.said.empty());
    EXPECT_NE(watcher.said.back().find("a.2.y4m"), std::string::npos) << watcher.said.back();
}

// A folder that cannot be written, and a disk that is full once the first pane's y4m is in.
TEST_F(CompareExportTest, AnUnwritableFolderOrAFullDiskIsSaidAndLeavesNothing) {
    struct Case {
        size_t bytes;
        bool readOnly;
        const char* said;
    };
    for (const Case& c :
         {Case{1 << 20, true, "cmp.1.y4m: cannot be written: Read-only file system"},
          Case{1200 << 10, false, "cmp.2.y4m: cannot be written: No space left on device"}}) {
        SCOPED_TRACE(c.said);
        const test::SmallFileSystem out(c.bytes, c.readOnly);
        if (!out.Mounted()) {
            GTEST_SKIP() << "no tmpfs can be mounted here";
        }
        Watcher watcher;
        EXPECT_FALSE(ExportCompare(clock, panes, out.File("cmp"), watcher));
        ASSERT_FALSE(watcher.said.empty());
        EXPECT_NE(watcher.said.back().find(c.said), std::string::npos) << watcher.said.back();
        EXPECT_EQ(FilesIn(out.Path()), std::vector<std::string>{});
    }
}

// Cancelled from the start, in the first pane, once the first pane's files are in, and in
// the verify for the report.
TEST_F(CompareExportTest, ACancelStopsAtOnceAndLeavesNothing) {
    for (const uint64_t after : {0u, 10u, 40u, 61u}) {
        SCOPED_TRACE(after);
        Watcher watcher(after);
        EXPECT_FALSE(ExportCompare(clock, panes, dir.File("out/cmp"), watcher));
        EXPECT_EQ(watcher.said, std::vector<std::string>{kCancelledReason});
        // Nothing past the stretch it was cancelled in.
        EXPECT_EQ(watcher.totals.size(), after <= 60 ? 1u : 2u);
        EXPECT_EQ(FilesIn(dir.File("out")), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace qv
