// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace qv {
namespace {

// 100 pictures 40 ms apart whose clock starts at 2026-01-01 00:00:00 and is set back to it
// at 2000 ms, so that the capture time 00:00:01 is in the recording twice.
class RangeTimes : public ::testing::Test {
  protected:
    // Pictures are numbered from 1 and lie 40 ms apart, so picture n is recorded at (n - 1) * 40
    // ms. Capture time 00:00:01 belongs to #26 at 1000 ms and, after the jump at 2000 ms, again to
    // #76 at 3000 ms.
    void SetUp() override {
        ASSERT_EQ(test::RunMsdtool(dir, {"write", "video", rec, "--synthetic", "4", "--resolution",
                                         "3", "--capture-start", "2026-01-01 00:00:00",
                                         "--capture-jump", "2000=2026-01-01 00:00:00"})
                      .status,
                  0);
    }
    // The recorded time of the first picture frames --digest lists from start.
    std::string FirstFrom(const std::string& start, test::ProgramRun& run) {
        run = test::RunMsdtool(dir, {"frames", rec, "--digest", "--start", start});
        // The time is the second field of the first line, between the first two spaces: "a 120 b"
        // would give "120". Output without a space gives an empty string, which matches no
        // expected time. The whole run goes back through the parameter, so callers can check
        // status and messages too.
        const size_t space = run.out.find(' ');
        return space == std::string::npos
                   ? ""
                   : run.out.substr(space + 1, run.out.find(' ', space + 1) - space - 1);
    }
    test::TempDir dir;
    const std::string rec = dir.File("rec.msd");
};

// Every form of the window's go to means the same picture here; a bare whole number stays
// milliseconds, as scripts have always given it.
TEST_F(RangeTimes, EveryFormOfTheGoToBoxStartsAtItsPicture) {
    struct Case {
        std::string start;
        std::string firstMs;
    };
    // A time between two pictures moves on to the next: 130 lies between 120 and 160 and gives
    // 160. A number names its picture directly, so #4 is 3 * 40 = 120 ms. The start time of the
    // clock gives 2000 and not 0, because the stretch after the clock was set back wins.
    const Case cases[] = {
        {"120", "120"},
        {"130", "160"},
        {"120ms", "120"},
        {"0:00:00.120", "120"},
        {"00:00:01", "1000"},
        {"0:01", "1000"},
        {"#1", "0"},
        {"#4", "120"},
        {"#100", "3960"},
        // After the clock set back the first picture after it that reaches the time.
        {"2026-01-01 00:00:01", "3000"},
        {"2026-01-01T00:00:00", "2000"},
        {"@00:00:01", "3000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        test::ProgramRun run;
        EXPECT_EQ(FirstFrom(c.start, run), c.firstMs) << run.err;
        EXPECT_EQ(run.status, 0);
    }
    test::ProgramRun run;
    // The returned time was checked in the table. This run is made for the note on standard error
    // that explains the choice between the two pictures.
    FirstFrom("2026-01-01 00:00:01", run);
    EXPECT_NE(run.err.find("the clock was set back: 2 pictures were captured at 2026-01-01 "
                           "00:00:01; --start takes #76 at 3000 ms"),
              std::string::npos)
        << run.err;
}

// The end picture belongs to the range, so #3 to #6 are four pictures and not three.
TEST_F(RangeTimes, ARangeOfPictureNumbersHoldsBothEnds) {
    const std::string out = dir.File("out.y4m");
    const test::ProgramRun run =
        test::RunMsdtool(dir, {"export", rec, out, "--start", "#3", "--end", "#6"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::ifstream file(out, std::ios::binary);
    const std::string y4m((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    size_t frames = 0;
    // In a y4m file each picture is introduced by the word FRAME, so counting the word counts the
    // pictures.
    for (size_t at = y4m.find("FRAME"); at != std::string::npos; at = y4m.find("FRAME", at + 1)) {
        ++frames;
    }
    EXPECT_EQ(frames, 4u);
    const test::ProgramRun report =
        test::RunMsdtool(dir, {"report", rec, "--start", "#3", "--end", "#6"});
    // The times are those at which the first and last picture are recorded: 2 * 40 = 80 ms and 5 *
    // 40 = 200 ms. The 40 ms after the last picture are not added.
    EXPECT_NE(report.out.find("pictures: #3 to #6 (4)"), std::string::npos) << report.out;
    EXPECT_NE(report.out.find("recorded times: 80 ms to 200 ms"), std::string::npos) << report.out;
}

TEST_F(RangeTimes, TimesTheRecordingDoesNotHaveAreRefusedByName) {
    struct Case {
        std::vector<std::string> range;
        int status;
        std::string message;
    };
    // Status 2 is for a range that is wrong whatever the recording holds, such as #0 or an end
    // before the start. Status 1 is for a well-formed one that this recording cannot meet: #101 is
    // one past its 100 pictures.
    const Case cases[] = {
        {{"--start", "#0"}, 2, "--start #0: pictures count from #1"},
        {{"--start", "#101"}, 1, "--start #101: the recording has no picture of that number"},
        {{"--start", "2026-01-02 00:00:00"}, 1, "no picture was captured at or after that time"},
        {{"--start", "12.5"}, 2, "--start takes a time in milliseconds, H:MM:SS[.mmm], #PICTURE"},
        {{"--start", "0:61"}, 2, "--start 0:61: minutes and seconds go to 59"},
        {{"--start", "#6", "--end", "#3"}, 2, "--end lies before --start"},
    };
    for (const Case& c : cases) {
        // Names the case by the value after its first option, so each range needs at least two
        // entries.
        SCOPED_TRACE(c.range[1]);
        std::vector<std::string> args = {"timing", rec};
        args.insert(args.end(), c.range.begin(), c.range.end());
        const test::ProgramRun run = test::RunMsdtool(dir, args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace qv
