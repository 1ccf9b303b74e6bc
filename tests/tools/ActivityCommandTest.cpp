// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/ActivityRecording.h"
#include "support/PythonJson.h"
#include "support/RunProgram.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

namespace qv {
namespace {

// The CSV row msdtool should print for picture i, computed here block by block from the
// pictures the writer says the player shows.
std::string ExpectedRow(const std::vector<YuvPicture>& shown, size_t i) {
    const YuvPicture& now = shown[i];
    uint32_t blocks = 0, changed = 0;
    uint64_t total = 0;
    // The first picture has none before it: i > 0 keeps the loop from running, so shown[i - 1] is
    // not read and blocks stays 0.
    for (uint32_t by = 0; i > 0 && by < now.height; by += 16) {
        for (uint32_t bx = 0; bx < now.width; bx += 16) {
            uint32_t sum = 0, samples = 0;
            for (uint32_t y = by; y < std::min(by + 16, now.height); ++y) {
                for (uint32_t x = bx; x < std::min(bx + 16, now.width); ++x) {
                    const size_t at = size_t{y} * now.width + x;
                    sum += static_cast<uint32_t>(std::abs(now.y[at] - shown[i - 1].y[at]));
                    ++samples;
                }
            }
            ++blocks;
            // Changed means a mean difference above 8 per sample, multiplied out to avoid a
            // division: in a full block a sum of 2048 does not count and 2049 does.
            changed += sum > 8 * samples ? 1 : 0;
            total += sum;
        }
    }
    // The share is of blocks, the mean below of samples. At 80 x 60 there are 5 x 4 = 20 blocks,
    // so one changed block is 5.00 %.
    const float percent = blocks == 0 ? 0 : static_cast<float>(100.0 * changed / blocks);
    const float mean =
        i == 0 ? 0 : static_cast<float>(static_cast<double>(total) / (now.width * now.height));
    char row[96];
    // Pictures are 40 ms apart: picture 25 is at 1000 ms and its capture time ends in :01. The
    // seconds are not carried into minutes, so this holds below picture 1500.
    std::snprintf(row, sizeof row, "%zu,%zu,2026-01-01 00:00:%02zu,1,%.2f,%.3f", i, i * 40,
                  i * 40 / 1000, percent, mean);
    return row;
}

// One column of the CSV, counted from 0, without the heading row. Commas are simply counted, so
// quoted fields are not handled, and each row must have the column: past the last comma, npos + 1
// wraps to 0 and the search starts over at the front of the row.
std::vector<std::string> Field(const std::vector<std::string>& rows, size_t field) {
    std::vector<std::string> values;
    for (size_t r = 1; r < rows.size(); ++r) {
        size_t start = 0;
        for (size_t f = 0; f < field; ++f) {
            start = rows[r].find(',', start) + 1;
        }
        // In the last column find returns npos; the length is then far too large and substr stops
        // at the end of the row.
        values.push_back(rows[r].substr(start, rows[r].find(',', start) - start));
    }
    return values;
}

// Every picture's figures against the direct computation, whatever the index mode, the
// number of workers and where the ranges of the workers begin.
TEST(ActivityCommand, FiguresAreThoseOfTheShownPicturesOnAnyNumberOfWorkers) {
    struct Case {
        uint32_t width;
        uint32_t companions;
        const char* jobs;
    };
    const Case cases[] = {
        {160, kNoCompanions, "1"},
        {160, kWriteCompanions, "4"},
        {640, kNoCompanions, "3"},
        {80, kWriteCompanions, "2"},
    };
    // Declared outside the loop so that it is in force for each run of the tool below and is put
    // back only when the test ends.
    const test::ScopedEnvironment rangeSize("QUENVISTA_RANGE_PICTURES", "7");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " -j " + c.jobs);
        test::TempDir dir;
        test::ActivityScene scene;
        scene.width = c.width;
        scene.height = c.width * 3 / 4;
        std::vector<YuvPicture> shown;
        const std::string rec = dir.File("rec.msd");
        // shown receives the pictures as the player shows them, which is what the expected rows
        // are computed from.
        ASSERT_TRUE(test::WriteActivityRecording(rec, scene, &shown, c.companions, 10));
        const test::ProgramRun run =
            test::RunMsdtool(dir, {"activity", rec, "--csv", "-j", c.jobs});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<std::string> rows = test::Lines(run.out);
        // One heading and one row per picture; it must hold before the loop reads rows[i + 1].
        ASSERT_EQ(rows.size(), shown.size() + 1);
        EXPECT_EQ(rows[0], "packet,time_ms,capture,shown,changed_percent,mean_difference");
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(rows[i + 1], ExpectedRow(shown, i));
        }
    }
}

// The stretches lie exactly where the square moves; a recording where nothing changes has
// none, and neither has its estimate. Where the estimate is 0 the measured share is 0.
TEST(ActivityCommand, StretchesAreWhereTheSquareMovesAndTheEstimateIsZeroOnlyWhereNothingChanged) {
    struct Case {
        uint32_t moveFrom, moveTo;
        const char* stretches;
    };
    // moveTo is the first picture at rest again: 20 to 30 gives packets 20 to 29, at 20 * 40 = 800
    // ms and 29 * 40 = 1160 ms. The expected text stops before the peak, whose value is left open.
    const Case cases[] = {
        {20, 30,
         "1 stretch above 0.25% of blocks changed, still under 2000 ms bridged\n"
         "packet 20 at 800 ms (2026-01-01 00:00:00) to packet 29 at 1160 ms (2026-01-01 "
         "00:00:01), peak "},
        {0, 0, "0 stretches above 0.25% of blocks changed, still under 2000 ms bridged\n"},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        test::ActivityScene scene;
        scene.moveFrom = c.moveFrom;
        scene.moveTo = c.moveTo;
        const std::string rec = dir.File("rec.msd");
        ASSERT_TRUE(test::WriteActivityRecording(rec, scene));
        const test::ProgramRun stretches = test::RunMsdtool(dir, {"activity", rec});
        ASSERT_EQ(stretches.status, 0) << stretches.err;
        // Only the beginning is compared, because the peak follows it; the line count after this
        // shows that no further stretch was printed.
        EXPECT_EQ(stretches.out.substr(0, std::string(c.stretches).size()), c.stretches);
        EXPECT_EQ(test::Lines(stretches.out).size(), c.moveTo > c.moveFrom ? 2u : 1u);

        const test::ProgramRun full = test::RunMsdtool(dir, {"activity", rec, "--csv"});
        const test::ProgramRun estimate =
            test::RunMsdtool(dir, {"activity", rec, "--csv", "--estimate"});
        ASSERT_EQ(full.status, 0) << full.err;
        ASSERT_EQ(estimate.status, 0) << estimate.err;
        // Column 4 is changed_percent, with and without --estimate.
        const std::vector<std::string> measured = Field(test::Lines(full.out), 4);
        const std::vector<std::string> estimated = Field(test::Lines(estimate.out), 4);
        ASSERT_EQ(measured.size(), estimated.size());
        for (size_t i = 0; i < measured.size(); ++i) {
            // Checked in one direction only: an estimate of 0.00 must go with a measured 0.00,
            // while an estimate above 0 for a still picture is accepted.
            if (estimated[i] == "0.00") {
                EXPECT_EQ(measured[i], "0.00") << "picture " << i;
            }
            // While the square moves the estimate has to see it, otherwise an estimate of 0 for
            // the whole recording would pass.
            if (i >= c.moveFrom && i < c.moveTo) {
                EXPECT_NE(estimated[i], "0.00") << "picture " << i;
            }
        }
        const test::ProgramRun guessed = test::RunMsdtool(dir, {"activity", rec, "--estimate"});
        // rfind with position 0 matches only at the front of the output. Only the number of
        // stretches is compared, not where the estimate puts their ends.
        EXPECT_EQ(guessed.out.rfind(c.moveTo > c.moveFrom ? "1 stretch " : "0 stretches", 0), 0u)
            << guessed.out;
    }
}

// A 64 x 64 square moving in 640 x 480 changes about 1 % of the blocks, some pictures
// more, some less: the default finds where it moves as whole stretches, a pause shorter
// than two seconds going on in them and a longer one parting them. A still recording of
// the size has none.
TEST(ActivityCommand, ASmallSquareMovingMakesWholeStretches) {
    // stretches holds two strings for each expected line: how it begins, and a part that must
    // occur somewhere in it.
    struct Case {
        uint32_t moveFrom, moveTo;
        std::vector<std::pair<uint32_t, uint32_t>> pauses;
        std::vector<std::string> stretches;
    };
    // Times are the packet number times 40 ms: 25 is 1000, 109 is 4360, 170 is 6800 and 174 is
    // 6960. The picture that ends a range is not in it, so the pause from 110 leaves 109 as the
    // last moving one.
    const Case cases[] = {
        {25, 175, {}, {"packet 25 at 1000 ms", " to packet 174 at 6960 ms"}},
        // Still from picture 60 (2,400 ms) to 85 (3,400 ms): bridged; from 110 (4,400 ms)
        // to 170 (6,800 ms): not.
        {25,
         175,
         {{60, 85}, {110, 170}},
         {"packet 25 at 1000 ms", " to packet 109 at 4360 ms", "packet 170 at 6800 ms",
          " to packet 174 at 6960 ms"}},
        {0, 0, {}, {}},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        // 640 x 480 has 40 x 30 = 1200 blocks, so 0.25 % is 3 of them; a 64 x 64 square lying on
        // block borders covers 16, or 1.33 %.
        test::ActivityScene scene{640, 480, 200, c.moveFrom, c.moveTo, 64, c.pauses};
        const std::string rec = dir.File("rec.msd");
        ASSERT_TRUE(test::WriteActivityRecording(rec, scene));
        const test::ProgramRun run = test::RunMsdtool(dir, {"activity", rec});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<std::string> lines = test::Lines(run.out);
        // The summary line and one line per pair of strings; the loop below relies on it when it
        // indexes lines.
        ASSERT_EQ(lines.size(), 1 + c.stretches.size() / 2) << run.out;
        for (size_t i = 0; i < c.stretches.size(); i += 2) {
            const std::string& line = lines[1 + i / 2];
            EXPECT_EQ(line.rfind(c.stretches[i], 0), 0u) << line;
            EXPECT_NE(line.find(c.stretches[i + 1]), std::string::npos) << line;
        }
    }
}

// CSV and JSON Lines read back by Python's own modules, the plot by pngcheck and
// ImageMagick; a threshold above every picture's share leaves no stretch.
TEST(ActivityCommand, OutputsAreReadByStrictReaders) {
    test::TempDir dir;
    const std::string rec = dir.File("rec.msd");
    ASSERT_TRUE(test::WriteActivityRecording(rec, test::ActivityScene{}));
    const std::string csv = dir.File("a.csv"), json = dir.File("a.jsonl");
    // Standard output goes straight to a file, so the readers below get the tool's bytes
    // themselves.
    ASSERT_EQ(test::RunMsdtool(dir, {"activity", rec, "--csv"}, test::Streams::Output(csv)).status,
              0);
    ASSERT_EQ(
        test::RunMsdtool(dir, {"activity", rec, "--json"}, test::Streams::Output(json)).status, 0);
    const std::string script = dir.File("check-csv.py");
    // The script expects the default scene: 60 pictures, with more than 1 % of the blocks changed
    // in exactly 20 to 29.
    std::FILE* out = std::fopen(script.c_str(), "w");
    std::fputs(
        "import csv, sys\n"
        "rows = list(csv.DictReader(open(sys.argv[1], newline='')))\n"
        "assert len(rows) == 60\n"
        "active = [int(r['packet']) for r in rows if float(r['changed_percent']) > 1]\n"
        "assert active == list(range(20, 30)), active\n"
        "assert all(r['shown'] == '1' and float(r['mean_difference']) >= 0 for r in rows)\n",
        out);
    // The text may still be in the stream's buffer until it is closed, so this comes before Python
    // runs the script.
    std::fclose(out);
    const test::ProgramRun python = test::RunProgram(dir, {"python3", script, csv});
    EXPECT_EQ(python.status, 0) << python.err;
    EXPECT_TRUE(test::PythonReadsJsonLines(
        dir, json,
        "assert len(lines) == 60\n"
        "assert [l['packet'] for l in lines if l['changedPercent'] > 1] == list(range(20, 30))\n"
        "assert lines[25]['recordedMs'] == 1000 and lines[25]['captureTime'] == "
        "'2026-01-01T00:00:01'\n"
        "assert lines[0]['meanDifference'] == 0 and lines[0]['shown'] is True"));

    const std::string png = dir.File("plot.png");
    ASSERT_EQ(test::RunMsdtool(dir, {"activity", rec, "-o", png}).status, 0);
    EXPECT_EQ(test::RunProgram(dir, {"pngcheck", "-q", png}).status, 0);
    const test::ProgramRun identify =
        test::RunProgram(dir, {"identify", "-format", "%m %w %h", png});
    // identify reports the format it finds in the data, so this checks the content as well as the
    // size.
    EXPECT_EQ(identify.out, "PNG 1200 360");

    const test::ProgramRun high = test::RunMsdtool(dir, {"activity", rec, "--threshold", "99"});
    EXPECT_EQ(high.out,
              "0 stretches above 99.00% of blocks changed, still under 2000 ms bridged\n");
    // 99 is taken above but 100 is refused, like a negative number, a word and an empty argument;
    // all are usage errors with status 2.
    for (const char* bad : {"100", "-1", "x", ""}) {
        EXPECT_EQ(test::RunMsdtool(dir, {"activity", rec, "--threshold", bad}).status, 2) << bad;
    }
    EXPECT_EQ(test::RunMsdtool(dir, {"activity", rec, "--csv", "--json"}).status, 2);
    // The plot must not replace the recording it is drawn from. This run stands last because a
    // plot written there would destroy rec for any run after it.
    EXPECT_NE(test::RunMsdtool(dir, {"activity", rec, "-o", rec}).status, 0);
}

}  // namespace
}  // namespace qv
