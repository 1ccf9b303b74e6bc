// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "container/CaptureTime.h"
#include "container/MsdHeader.h"
#include "container/PictureTimeline.h"
#include "jobs/CompareClock.h"
#include "jobs/ComparePlacement.h"
#include "support/CompareCameras.h"
#include "support/TempDir.h"
#include "util/File.h"
#include "writer/MsdWriter.h"

namespace qv {
namespace {

using test::TempDir;
using Showing = CompareClock::Showing;

// Every capture time of these recordings counts from here; clock instants in the tests
// are milliseconds after it.
constexpr int64_t kBaseSeconds = 1772359200;  // 2026-03-01 10:00:00
// Subtracted from clock values so that expectations stay small; a clock set to before the start
// gives negative numbers.
constexpr int64_t kBaseMs = kBaseSeconds * 1000;

CaptureStamp At(int64_t seconds) {
    return StampOfSeconds(kBaseSeconds + seconds);
}

// One packet to write. Its recorded time is the sum of the distances so far: {0}, {400}, {400} lie
// at 0, 400 and 800 ms.
struct Shot {
    uint32_t deltaMs;
    // Default: the writer's own clock, started at the recording's capture start.
    std::optional<CaptureStamp> capture = std::nullopt;
};

// A video recording of packets with empty pictures: only the packet headers matter here.
ComparePlacement PlaceRecording(const TempDir& dir, const std::string& name, int64_t startSeconds,
                                const std::vector<Shot>& shots,
                                std::vector<CaptureJump> jumps = {}) {
    WriterOptions options = WriterOptions::VideoRecording();
    options.start = At(startSeconds);
    // Each jump names a recorded time and the stamp the writer's clock is set to there.
    options.captureJumps = std::move(jumps);
    MsdWriter writer(options);
    for (const Shot& shot : shots) {
        WriterPacket packet;
        packet.Delta(shot.deltaMs).Video(0, {1, 2, 3, 4});
        packet.capture = shot.capture;
        writer.AddPacket(packet);
    }
    const std::string path = dir.File(name);
    // EXPECT and not ASSERT, because a function that returns a value cannot use ASSERT.
    EXPECT_TRUE(writer.Finish(path));
    return test::PlacedPictures(path);
}

// In file order, not clock order, so a clock set back shows up as a drop in the numbers.
std::vector<int64_t> ClocksOf(const ComparePlacement& placement) {
    std::vector<int64_t> clocks;
    for (const ComparePlacement::Picture& picture : placement.Pictures()) {
        clocks.push_back(picture.clockMs - kBaseMs);
    }
    return clocks;
}

std::vector<bool> ClockSetFlagsOf(const ComparePlacement& placement) {
    std::vector<bool> flags;
    for (const ComparePlacement::Picture& picture : placement.Pictures()) {
        flags.push_back(picture.afterClockSet);
    }
    return flags;
}

// A stamp has whole seconds, so the place within a second comes from recorded distances. In
// "steady" the packets are recorded at 0, 400, 800, 1200 and 1600 ms: the fourth is the first of
// capture second 1 and goes to 1000, and the fifth follows 400 ms later at 1400.
TEST(ComparePlacement, PlacesPicturesInsideTheirCaptureSecond) {
    const TempDir dir;
    // Day 30 of month 2 at hour 25, minute 61: a stamp that names no real time.
    const CaptureStamp impossible{2026, 2, 30, 25, 61, 0};
    struct Case {
        const char* name;
        std::vector<Shot> shots;
        std::vector<CaptureJump> jumps;
        std::vector<int64_t> clocks;
        std::vector<bool> afterClockSet;
        // Picture indices sorted by clock time; pictures with equal times keep their file order.
        std::vector<uint32_t> byClock;
        // The last picture lasts as long as the distance before it, so "steady" ends at 1400 + 400
        // = 1800. After a clock set back the latest end counts: 1000 + 500 = 1500 from the first
        // part, not -58500 from the second.
        int64_t endMs;
    };
    // Pictures with an impossible date are placed by distance from a possible one, forwards or
    // backwards. In the last case the third picture is at 2000, so the two before it go to 2000 -
    // 300 = 1700 and 2000 - 600 = 1400.
    const std::vector<Case> cases = {
        {"steady",
         {{0}, {400}, {400}, {400}, {400}},
         {},
         {0, 400, 800, 1000, 1400},
         {false, false, false, false, false},
         {0, 1, 2, 3, 4},
         1800},
        {"several packets in one capture second keep file order",
         {{0}, {0}, {0}, {400}},
         {},
         {0, 0, 0, 400},
         {false, false, false, false},
         {0, 1, 2, 3},
         800},
        {"clock set back during the recording",
         {{0}, {500}, {500}, {500}, {500}, {500}},
         {{1500, At(-60)}},
         {0, 500, 1000, -60000, -59500, -59000},
         {false, false, false, true, true, true},
         {3, 4, 5, 0, 1, 2},
         1500},
        {"clock set forward",
         {{0}, {500}, {500}},
         {{1000, At(30)}},
         {0, 500, 30000},
         {false, false, true},
         {0, 1, 2},
         30500},
        {"an impossible date keeps its recorded distance",
         {{0, At(5)}, {500, impossible}, {500, At(6)}},
         {},
         {5000, 5500, 6000},
         {false, false, false},
         {0, 1, 2},
         6500},
        {"impossible dates before the first possible one",
         {{0, impossible}, {300, impossible}, {300, At(2)}},
         {},
         {1400, 1700, 2000},
         {false, false, false},
         {0, 1, 2},
         2300},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const ComparePlacement placement = PlaceRecording(dir, "p" + std::to_string(i) + ".msd", 0,
                                                          cases[i].shots, cases[i].jumps);
        EXPECT_EQ(ClocksOf(placement), cases[i].clocks);
        EXPECT_EQ(ClockSetFlagsOf(placement), cases[i].afterClockSet);
        EXPECT_EQ(std::vector<uint32_t>(placement.ByClock().begin(), placement.ByClock().end()),
                  cases[i].byClock);
        EXPECT_EQ(placement.EndMs() - kBaseMs, cases[i].endMs);
        // Once the clock was set, the pictures after that keep the flag, so the last flag answers
        // for the whole recording. back() needs at least one picture, which each case has.
        EXPECT_EQ(placement.ClockWasSet(), cases[i].afterClockSet.back());
    }
}

TEST(ComparePlacement, ARecordingWithoutPossibleCaptureTimesHasNoPlace) {
    const TempDir dir;
    // Month 13. With no possible stamp at all there is nothing to measure distances from, so the
    // recording gets no pictures instead of guessed times.
    const CaptureStamp impossible{2026, 13, 1, 0, 0, 0};
    const ComparePlacement placement =
        PlaceRecording(dir, "none.msd", 0, {{0, impossible}, {100, impossible}});
    EXPECT_TRUE(placement.Empty());
    EXPECT_TRUE(placement.Pictures().empty());
}

// What each pane shows, as "-" (nothing yet), "+" (nothing any more) or a picture index.
std::string ViewsOf(const CompareClock& clock) {
    std::string text;
    for (size_t pane = 0; pane < clock.PaneCount(); ++pane) {
        const CompareClock::View view = clock.ViewOf(pane);
        // Panes appear in the order they were added, so "2 0" is picture 2 in the first pane and
        // picture 0 in the second.
        text += pane ? " " : "";
        switch (view.showing) {
            case Showing::kPicture:
                // The index is read for this state alone; the others have no picture to name.
                text += std::to_string(view.picture);
                break;
            case Showing::kBeforeFirst:
                text += "-";
                break;
            case Showing::kAfterLast:
                text += "+";
                break;
            case Showing::kNoPictures:
                text += "x";
                break;
        }
    }
    return text;
}

class CompareClockTest : public ::testing::Test {
  protected:
    // A: 0, 500, 1000, 1500 (until 2000). B: 1000, 1250, 1500 (until 1750).
    void SetUp() override {
        // The ends follow from the last distances: A's last picture at 1500 stays 500 ms, B's last
        // one at 1500 stays 250 ms. B starts one second after A.
        clock.AddPane(PlaceRecording(dir, "a.msd", 0, {{0}, {500}, {500}, {500}}));
        clock.AddPane(PlaceRecording(dir, "b.msd", 1, {{0}, {250}, {250}}));
    }
    // Inside the fixture and its tests this name hides the free At(), which takes seconds and
    // returns a stamp.
    void At(int64_t ms) { clock.SetTime(kBaseMs + ms); }
    int64_t Now() const { return clock.Now() - kBaseMs; }

    TempDir dir;
    CompareClock clock;
};

TEST_F(CompareClockTest, EveryPaneShowsItsLastPictureAtOrBeforeTheInstant) {
    // A picture is up from its own instant until just before the next one, and an end is exclusive
    // too: B shows nothing at 1750 and A nothing at 2000.
    const std::vector<std::pair<int64_t, std::string>> cases = {
        {-1, "- -"},   {0, "0 -"},    {999, "1 -"},  {1000, "2 0"}, {1250, "2 1"},
        {1499, "2 1"}, {1500, "3 2"}, {1750, "3 +"}, {1999, "3 +"}, {2000, "+ +"},
    };
    for (const auto& [ms, views] : cases) {
        At(ms);
        EXPECT_EQ(ViewsOf(clock), views) << "at " << ms;
    }
    const CompareClock::Span span = clock.Union();
    EXPECT_FALSE(span.empty);
    EXPECT_EQ(span.firstMs - kBaseMs, 0);
    EXPECT_EQ(span.endMs - kBaseMs, 2000);
}

TEST_F(CompareClockTest, DisjointRecordingsLeaveAGapWithNothingShown) {
    CompareClock disjoint;
    disjoint.AddPane(PlaceRecording(dir, "early.msd", 0, {{0}, {500}}));
    disjoint.AddPane(PlaceRecording(dir, "late.msd", 60, {{0}, {500}}));
    disjoint.SetTime(kBaseMs + 30000);
    EXPECT_EQ(ViewsOf(disjoint), "+ -");
    // The late recording has pictures at 60000 and 60500 and ends at 61000; the gap counts as part
    // of the span.
    EXPECT_EQ(disjoint.Union().endMs - disjoint.Union().firstMs, 61000);
    // One step crosses the whole gap, since nothing changes between 30000 and 60000.
    ASSERT_TRUE(disjoint.StepAll(+1));
    EXPECT_EQ(disjoint.Now() - kBaseMs, 60000);
    EXPECT_EQ(ViewsOf(disjoint), "+ 0");
    ASSERT_TRUE(disjoint.StepAll(-1));
    EXPECT_EQ(disjoint.Now() - kBaseMs, 1000);  // where the early one ended
    EXPECT_EQ(ViewsOf(disjoint), "+ -");
}

TEST_F(CompareClockTest, OffsetsMoveAPaneOnTheSharedClock) {
    // B now lies at 0, 250 and 500 and ends at 750, so the union still ends with A at 2000.
    clock.SetOffset(1, -1000);
    At(250);
    EXPECT_EQ(ViewsOf(clock), "0 1");
    EXPECT_EQ(clock.Union().endMs - kBaseMs, 2000);
    // An offset replaces the one before it. B moves to 2000, 2250 and 2500 and ends at 2750; added
    // to the earlier -1000 it would be back at its own times.
    clock.SetOffset(1, 1000);
    At(1999);
    EXPECT_EQ(ViewsOf(clock), "3 -");
    At(2250);
    EXPECT_EQ(ViewsOf(clock), "+ 1");
    EXPECT_EQ(clock.Union().endMs - kBaseMs, 2750);
}

// The ends of recordings are stops as well, here 1750 and 2000, while an instant shared by both
// panes, such as 1000, is one stop. StepAll gives false when no change is left in that direction,
// which ends the loops.
TEST_F(CompareClockTest, StepAllVisitsEveryInstantAtWhichAPaneChanges) {
    // Just before the first picture, so that the instant 0 is itself a step.
    At(-1);
    std::vector<int64_t> forward;
    while (clock.StepAll(+1)) {
        forward.push_back(Now());
    }
    EXPECT_EQ(forward, (std::vector<int64_t>{0, 500, 1000, 1250, 1500, 1750, 2000}));
    std::vector<int64_t> back;
    while (clock.StepAll(-1)) {
        back.push_back(Now());
    }
    EXPECT_EQ(back, (std::vector<int64_t>{1750, 1500, 1250, 1000, 500, 0}));
    // Between two changes a step back goes to the change before the one shown.
    At(1100);
    ASSERT_TRUE(clock.StepAll(-1));
    EXPECT_EQ(Now(), 500);
}

TEST_F(CompareClockTest, StepOnePaneMovesTheClockToItsPicture) {
    At(1100);
    ASSERT_TRUE(clock.StepPane(1, +1));  // B0 -> B1
    EXPECT_EQ(Now(), 1250);
    EXPECT_EQ(ViewsOf(clock), "2 1");
    ASSERT_TRUE(clock.StepPane(0, -1));  // A2 -> A1
    // The shared clock follows the stepped pane, so going back to A1 at 500 takes B to before its
    // first picture.
    EXPECT_EQ(Now(), 500);
    EXPECT_EQ(ViewsOf(clock), "1 -");
    EXPECT_FALSE(clock.StepPane(1, -1));  // B has nothing before its first picture
    // From before the first picture, a step forward leads to that first picture, B0 at 1000.
    ASSERT_TRUE(clock.StepPane(1, +1));
    EXPECT_EQ(Now(), 1000);
    At(5000);
    EXPECT_FALSE(clock.StepPane(0, +1));
    ASSERT_TRUE(clock.StepPane(0, -1));  // back from after the end: the last picture
    EXPECT_EQ(Now(), 1500);
    EXPECT_EQ(ViewsOf(clock), "3 2");
}

// The time alone cannot tell which of several pictures at one instant a pane shows. StepPane
// therefore changes the picture while Now() stays at 0, whereas setting the time picks the last of
// them, here 2.
TEST_F(CompareClockTest, PicturesAtTheSameInstantAreSteppedOneByOneInFileOrder) {
    clock.AddPane(PlaceRecording(dir, "c.msd", 0, {{0}, {0}, {0}, {400}}));
    At(0);
    EXPECT_EQ(ViewsOf(clock), "0 - 2");
    ASSERT_TRUE(clock.StepPane(2, -1));
    EXPECT_EQ(ViewsOf(clock), "0 - 1");
    ASSERT_TRUE(clock.StepPane(2, -1));
    EXPECT_EQ(ViewsOf(clock), "0 - 0");
    EXPECT_FALSE(clock.StepPane(2, -1));
    EXPECT_EQ(Now(), 0);
    std::vector<size_t> shown;
    while (clock.StepPane(2, +1)) {
        shown.push_back(clock.ViewOf(2).picture);
    }
    EXPECT_EQ(shown, (std::vector<size_t>{1, 2, 3}));
    EXPECT_EQ(Now(), 400);
    EXPECT_EQ(ViewsOf(clock), "0 - 3");
    // Stepping all passes the pictures of one instant in one step.
    At(-1);
    ASSERT_TRUE(clock.StepAll(+1));
    EXPECT_EQ(ViewsOf(clock), "0 - 2");
}

TEST_F(CompareClockTest, GoToARecordedTimeOfOnePane) {
    // The clock goes to the picture's own start and not to the time asked for: 300 ms finds B1,
    // recorded at 250, so the clock reads 1000 + 250 and not 1300.
    ASSERT_TRUE(clock.GoToRecordedTime(1, 300));  // B's picture at 250 ms
    EXPECT_EQ(Now(), 1250);
    EXPECT_EQ(ViewsOf(clock), "2 1");
    ASSERT_TRUE(clock.GoToRecordedTime(0, 1500));
    EXPECT_EQ(Now(), 1500);
    EXPECT_EQ(ViewsOf(clock), "3 2");
    clock.SetOffset(0, 200);
    // The pane's offset is added: picture 0 at clock time 0 is now reached at 200.
    ASSERT_TRUE(clock.GoToRecordedTime(0, 0));
    EXPECT_EQ(Now(), 200);
}

TEST_F(CompareClockTest, AClockSetBackShowsEachPartAtItsCaptureTime) {
    CompareClock set;
    // Captured from 10 s; at 1500 ms the camera's clock is set back to 0 s.
    set.AddPane(PlaceRecording(dir, "set.msd", 10, {{0}, {500}, {500}, {500}, {500}, {500}},
                               {{1500, qv::StampOfSeconds(kBaseSeconds)}}));
    set.AddPane(PlaceRecording(dir, "other.msd", 0, {{0}, {1000}, {1000}}));
    // The first part lies at 10000, 10500 and 11000, the part after the setting at 0, 500 and
    // 1000. At 600 that gives picture 4, though it comes later in the file than pictures 0 to 2.
    set.SetTime(kBaseMs + 600);
    EXPECT_EQ(ViewsOf(set), "4 0");
    EXPECT_TRUE(set.Placement(0).Pictures()[4].afterClockSet);
    set.SetTime(kBaseMs + 10600);
    EXPECT_EQ(ViewsOf(set), "1 +");
    EXPECT_FALSE(set.Placement(0).Pictures()[1].afterClockSet);
    // The other recording, with pictures at 0, 1000 and 2000, ends exactly here.
    set.SetTime(kBaseMs + 3000);
    EXPECT_EQ(ViewsOf(set), "5 +");  // the part set back stays up until the part before it
}

}  // namespace
}  // namespace qv
