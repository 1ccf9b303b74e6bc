// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "writer/MsdWriter.h"
#include "writer/SyntheticSource.h"
#include "writer/VideoStreamWriter.h"

namespace qv {
namespace {

using Json = nlohmann::json;

// What a recording is written with, and so what timing must find in it: 20 pictures 100 ms
// apart (numbered from 1) unless a picture repeats its predecessor, a pause lengthens the
// interval before a picture, or the capture clock is set anew.
struct TimingScript {
    const char* what;
    // Numbers are in ascending order, since they are compared with the reported list as a whole.
    std::vector<uint32_t> repeats;                      // pictures that show the one before
    // The extra time comes on top of the usual interval: {9, 700} shows picture 9 800 ms after
    // picture 8.
    std::vector<std::pair<uint32_t, uint32_t>> pauses;  // picture, extra ms before it
    // Without pauses picture n is shown at (n - 1) x 100 ms, so a change at 1000 ms is first seen
    // at picture 11.
    std::vector<CaptureJump> clock;                     // set at recorded ms
    // What is expected besides: clock changes as (picture after, backwards).
    std::vector<std::pair<uint32_t, bool>> jumps;
};

// The scripts name pictures up to 17, and the report test spells out this count and the interval
// below in its expected text.
constexpr uint32_t kPictures = 20;
constexpr uint32_t kIntervalMs = 100;

bool Write(const std::string& path, const TimingScript& script) {
    WriterOptions options = WriterOptions::VideoRecording(2, '2');
    // A fixed start makes the capture times in the reports predictable to the second.
    options.start = {2026, 3, 1, 12, 0, 0};
    options.captureJumps = script.clock;
    MsdWriter writer(options);
    VideoStreamOptions stream;
    stream.frameIntervalMs = kIntervalMs;
    stream.keyInterval = 8;
    VideoStreamWriter video(writer, stream);
    // Number of the scene drawn. It stands still for a repeat, so that picture is drawn exactly
    // like the one before: with repeats 5, 6 and 12, pictures 4, 5 and 6 all show scene 4.
    uint32_t scene = 0;
    for (uint32_t picture = 1; picture <= kPictures; ++picture) {
        for (const auto& [at, extra] : script.pauses) {
            if (at == picture) {
                // A packet without a picture carries the extra time. It has to go in before the
                // picture, whose own interval is then added, and it leaves the picture count at
                // 20.
                writer.AddPacket(WriterPacket().Delta(extra).Aux({1}));
            }
        }
        if (std::find(script.repeats.begin(), script.repeats.end(), picture) ==
            script.repeats.end()) {
            ++scene;
        }
        if (!video.Add(SyntheticPicture(160, 120, scene))) {
            return false;
        }
    }
    return writer.Finish(path, kWriteHdp | kWriteKtp);
}

TEST(TimingCommand, FindsExactlyTheRepeatsGapsAndClockChangesWritten) {
    // In the last script picture 7 is at 600 ms and the pause moves picture 8 to 1600 ms. The
    // clock change at 1400 ms falls between them, so it is expected at picture 8. The change at
    // 500 ms meets picture 6 as usual.
    const TimingScript scripts[] = {
        {"steady", {}, {}, {}, {}},
        {"three repeats", {5, 6, 12}, {}, {}, {}},
        {"two pauses", {}, {{9, 700}, {15, 250}}, {}, {}},
        {"a short pause is no gap", {}, {{9, 150}}, {}, {}},
        {"clock set back", {}, {}, {{1000, {2026, 3, 1, 11, 59, 0}}}, {{11, true}}},
        {"clock put forward an hour", {}, {}, {{1500, {2026, 3, 1, 13, 0, 1}}}, {{16, false}}},
        {"all at once",
         {3, 17},
         {{8, 900}},
         {{500, {2026, 3, 1, 11, 0, 0}}, {1400, {2026, 3, 2, 0, 0, 0}}},
         {{6, true}, {8, false}}},
    };
    for (const TimingScript& script : scripts) {
        SCOPED_TRACE(script.what);
        test::TempDir dir;
        const std::string path = dir.File("rec.msd");
        ASSERT_TRUE(Write(path, script));
        const test::ProgramRun run = test::RunMsdtool(dir, {"timing", path, "--json", "-j", "2"});
        ASSERT_EQ(run.status, 0) << run.err;
        const Json timing = Json::parse(run.out)["timing"];
        EXPECT_EQ(timing["pictureCount"], kPictures);

        std::vector<uint32_t> repeats;
        for (const Json& repeat : timing["repeats"]) {
            repeats.push_back(repeat["picture"]);
        }
        // Comparing whole lists catches a finding too many as well as a missing one.
        EXPECT_EQ(repeats, script.repeats);

        std::vector<std::pair<uint32_t, uint32_t>> gaps;
        for (const Json& gap : timing["gaps"]) {
            // A gap lies between two pictures that follow each other directly.
            EXPECT_EQ(gap["before"]["picture"].get<uint32_t>() + 1, gap["after"]["picture"]);
            // Taking the usual interval off gives back the scripted extra: 800 ms becomes 700.
            gaps.emplace_back(gap["after"]["picture"],
                              gap["intervalMs"].get<uint32_t>() - kIntervalMs);
        }
        std::vector<std::pair<uint32_t, uint32_t>> longPauses;
        for (const auto& pause : script.pauses) {
            // Only an interval of more than three times the usual one counts as a gap: an extra
            // 150 ms makes 250 and is left out, an extra 250 ms makes 350 and is kept.
            if (pause.second + kIntervalMs > 3 * kIntervalMs) {
                longPauses.push_back(pause);
            }
        }
        EXPECT_EQ(gaps, longPauses);
        // At most two of the 19 intervals are lengthened, so the median stays at the usual
        // interval.
        EXPECT_EQ(timing["intervalMs"]["median"], kIntervalMs);
        // Each pause is a stretch of its own between stretches of 100 ms.
        EXPECT_EQ(timing["stretchCount"], 1 + 2 * script.pauses.size());

        std::vector<std::pair<uint32_t, bool>> jumps;
        for (const Json& jump : timing["clockJumps"]) {
            jumps.emplace_back(jump["after"]["picture"], jump["backwards"]);
        }
        EXPECT_EQ(jumps, script.jumps) << timing["clockJumps"].dump();
    }
}

// The report of an export carries the same findings as lines of text.
TEST(TimingCommand, TheReportSaysTheTiming) {
    test::TempDir dir;
    const std::string path = dir.File("rec.msd");
    // The pause puts picture 8 at 700 ms and picture 9 at 1500 ms, with the clock change at 1000
    // ms between them. The last picture comes at 2600 ms, 1.6 s after the clock was set to
    // 11:59:00, hence the end at 11:59:01. The expected jumps stay empty because this test reads
    // only the report's text.
    ASSERT_TRUE(Write(path, {"", {5}, {{9, 700}}, {{1000, {2026, 3, 1, 11, 59, 0}}}, {}}));
    const test::ProgramRun report = test::RunMsdtool(dir, {"report", path});
    ASSERT_EQ(report.status, 0) << report.err;
    // Each text ends in a newline, so nothing may follow it on its line. The order of the lines is
    // not checked.
    for (const char* line : {
             // The capture times end before they begin: the reason stands beside them.
             "capture times: 2026-03-01 12:00:00 to 2026-03-01 11:59:01 (the capture clock is "
             "set back inside the range: from 2026-03-01 12:00:00 at #8 to 2026-03-01 11:59:00 "
             "at #9)\n",
             "timing: 20 pictures shown, intervals min 100 ms, median 100 ms, max 800 ms\n",
             "timing repeat: #5 (400 ms) shows the picture before it again\n",
             "timing gap: #8 (700 ms) to #9 (1500 ms): 800 ms (over 3 x the median)\n",
             "timing clock: #8 (700 ms) 2026-03-01 12:00:00 to #9 (1500 ms) 2026-03-01 "
             "11:59:00: runs backwards\n",
             "timing totals: 1 repeated, 1 gaps, 1 clock jumps\n",
         }) {
        EXPECT_NE(report.out.find(line), std::string::npos) << line << report.out;
    }
}

// The report gives corrected times beside the capture times, which stay as recorded.
TEST(TimingCommand, TheReportGivesCorrectedTimesBesideTheCaptureTimes) {
    test::TempDir dir;
    const std::string path = dir.File("rec.msd");
    ASSERT_TRUE(Write(path, {"", {}, {}, {}, {}}));
    // The first offset has a note after the second colon, which the report puts in brackets; the
    // other has none. The last picture is at 1900 ms, where the second offset applies: 12:00:01
    // plus 112 s is 12:01:53, while the start, 12:00:00 plus 110 s, is 12:01:50.
    const test::ProgramRun report =
        test::RunMsdtool(dir, {"report", path, "--clock-offset", "0:+110:phone, network time",
                               "--clock-offset", "1900:+112"});
    ASSERT_EQ(report.status, 0) << report.err;
    for (const char* line : {
             "capture times: 2026-03-01 12:00:00 to 2026-03-01 12:00:01\n",
             "corrected times: 2026-03-01 12:01:50.000 to 2026-03-01 12:01:53.000 (capture time "
             "plus the clock offset)\n",
             "clock offset: at 0 ms +110.000 s (phone, network time)\n",
             "clock offset: at 1900 ms +112.000 s\n",
         }) {
        EXPECT_NE(report.out.find(line), std::string::npos) << line << report.out;
    }
}

}  // namespace
}  // namespace qv
