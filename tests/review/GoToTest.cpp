// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/GoTo.h"

#include <gtest/gtest.h>

#include "support/CaptureRecording.h"
#include "support/SetBackRecording.h"
#include "support/TempDir.h"
#include "util/File.h"

namespace qv {
namespace {

using Kind = GoToRequest::Kind;
using R = GoToRefusal;

// Checks the whole parsed request, not just its kind, so a form that is read as the wrong kind or
// fills a field of another kind is noticed.
TEST(GoToParser, AcceptedForms) {
    struct Case {
        const char* text;
        Kind kind;
        // Fields that a row's kind does not use are 0 in the table and are compared too: the
        // parser has to leave them at zero.
        uint32_t timeMs;
        uint32_t picture;
        int32_t secondOfDay;
        int32_t year, month, day;
    };
    // 1:02:03.377 is 3600 + 120 + 3 seconds and 377 ms, so 3723377. Without hours the minutes may
    // pass 59: 62:03 is the same 3723 seconds. Fractions are read by place, so .25 means 250 ms
    // and .5 means 500 ms.
    const Case cases[] = {
        {"1:02:03.377", Kind::kRecordedTime, 3723377, 0, 0, 0, 0, 0},
        {"0:00:00.5", Kind::kRecordedTime, 500, 0, 0, 0, 0, 0},
        {"100:00:00.000", Kind::kRecordedTime, 360000000, 0, 0, 0, 0, 0},
        {"62:03", Kind::kRecordedTime, 3723000, 0, 0, 0, 0, 0},
        {" 0:05.25 ", Kind::kRecordedTime, 5250, 0, 0, 0, 0, 0},
        {"3723377ms", Kind::kRecordedTime, 3723377, 0, 0, 0, 0, 0},
        {"0ms", Kind::kRecordedTime, 0, 0, 0, 0, 0, 0},
        {"#812", Kind::kPictureNumber, 0, 812, 0, 0, 0, 0},
        {"#1", Kind::kPictureNumber, 0, 1, 0, 0, 0, 0},
        // Every form the readouts print is a recorded time: hours of one or two digits,
        // with or without milliseconds, and bare seconds.
        {"0:00:30", Kind::kRecordedTime, 30000, 0, 0, 0, 0, 0},
        {"00:00:30", Kind::kRecordedTime, 30000, 0, 0, 0, 0, 0},
        {"00:00:30.000", Kind::kRecordedTime, 30000, 0, 0, 0, 0, 0},
        {"00:41:17.040", Kind::kRecordedTime, 2477040, 0, 0, 0, 0, 0},
        {"14:32:05", Kind::kRecordedTime, 52325000, 0, 0, 0, 0, 0},
        {"0:00:00", Kind::kRecordedTime, 0, 0, 0, 0, 0, 0},
        {"30", Kind::kRecordedTime, 30000, 0, 0, 0, 0, 0},
        {"12.5", Kind::kRecordedTime, 12500, 0, 0, 0, 0, 0},
        {"0.040", Kind::kRecordedTime, 40, 0, 0, 0, 0, 0},
        {"3600", Kind::kRecordedTime, 3600000, 0, 0, 0, 0, 0},
        // The capture clock: with the marker @ or a date.
        {"@14:32:05", Kind::kCaptureTime, 0, 0, 14 * 3600 + 32 * 60 + 5, 0, 0, 0},
        {"@ 0:00:00", Kind::kCaptureTime, 0, 0, 0, 0, 0, 0},
        {"@14:32:05.250", Kind::kCaptureTime, 0, 0, 52325, 0, 0, 0},
        {"2007-05-01 14:32:05", Kind::kCaptureTime, 0, 0, 52325, 2007, 5, 1},
        {"2007-05-01T23:59:59", Kind::kCaptureTime, 0, 0, 86399, 2007, 5, 1},
        {"2008-02-29 00:00:00", Kind::kCaptureTime, 0, 0, 0, 2008, 2, 29},
        {"2007-05-01 14:32:05.5", Kind::kCaptureTime, 0, 0, 52325, 2007, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const GoToParse parse = ParseGoTo(c.text);
        ASSERT_EQ(parse.refusal, R::kNone);
        EXPECT_EQ(parse.request.kind, c.kind);
        EXPECT_EQ(parse.request.timeMs, c.timeMs);
        EXPECT_EQ(parse.request.picture, c.picture);
        EXPECT_EQ(parse.request.secondOfDay, c.secondOfDay);
        // The table has no column for the date flag; a year of 0 stands for a row typed without a
        // date.
        EXPECT_EQ(parse.request.withDate, c.year != 0);
        EXPECT_EQ(parse.request.year, c.year);
        EXPECT_EQ(parse.request.month, c.month);
        EXPECT_EQ(parse.request.day, c.day);
    }
    // secondOfDay holds whole seconds only, as the 52325 in the rows above shows; the fraction is
    // kept apart in captureMs.
    EXPECT_EQ(ParseGoTo("@14:32:05.250").request.captureMs, 250);
    EXPECT_EQ(ParseGoTo("2007-05-01 14:32:05.5").request.captureMs, 500);
}

TEST(GoToParser, RefusedForms) {
    struct Case {
        const char* text;
        GoToRefusal refusal;
    };
    // Text of the wrong shape is unreadable; text of the right shape with too large a number is
    // out of range. The limit is 4294967295 ms, the largest unsigned 32-bit value: 4294968 seconds
    // would be 4294968000 ms and are refused, and so is 4294967296ms by one. Only a leading number
    // may pass 59, so 1:60:00.000 and 62:60 are refused although 62:03 is accepted.
    const Case cases[] = {
        {"", R::kEmpty},
        {"   ", R::kEmpty},
        {"abc", R::kUnreadable},
        {"12.", R::kUnreadable},
        {"12.3456", R::kUnreadable},
        {".5", R::kUnreadable},
        {"99999999999", R::kOutOfRange},
        {"4294968", R::kOutOfRange},  // seconds past what a recording can hold
        {"@14:32", R::kUnreadable},   // the clock takes hours, minutes and seconds
        {"@24:00:00", R::kOutOfRange},
        {"@", R::kUnreadable},
        {"@#5", R::kUnreadable},
        {"-5ms", R::kUnreadable},
        {"ms", R::kUnreadable},
        {"1:2:3.4", R::kUnreadable},  // minutes and seconds take two digits
        {"1:02:03.3777", R::kUnreadable},
        {"1:02:03.", R::kUnreadable},
        {"1:02:03:04", R::kUnreadable},
        {"1:60:00.000", R::kOutOfRange},
        {"62:60", R::kOutOfRange},
        {"99999999999ms", R::kOutOfRange},
        {"4294967296ms", R::kOutOfRange},
        {"#0", R::kNoPictureZero},
        {"#", R::kUnreadable},
        {"#12a", R::kUnreadable},
        {"#99999999999", R::kOutOfRange},
        {"2007-02-30 14:32:05", R::kImpossibleDate},
        {"2007-13-01 14:32:05", R::kImpossibleDate},
        {"2007-5-1 14:32:05", R::kUnreadable},
        {"2007-05-01 14:32", R::kUnreadable},
        {"2007-05-01 14:32:05.1000", R::kUnreadable},
        {"2007-05-01 25:00:00", R::kOutOfRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseGoTo(c.text).refusal, c.refusal);
    }
}

// The recording's pictures lie at 0, 100, 200, 350, … 900, 1050, … 3350 ms; its clock starts at
// 14:32:05, goes back to 14:31:00 at 1500 ms and is impossible from 2500 ms on.
class GoToResolve : public ::testing::Test {
  protected:
    // Writes the recording, then reads its header back from the file, because the timeline is
    // built from the path and that header. The ASSERTs end the set-up at the first step that
    // fails.
    void SetUp() override {
        // Kept as the reference: it knows the picture times and the duration without going through
        // the timeline under test.
        recording = test::WriteCaptureRecording(path, '2', kNoCompanions);
        MsdHeader header;
        File file;
        ASSERT_TRUE(file.Open(path));
        ASSERT_TRUE(ReadMsdHeader(file.Get(), header));
        ASSERT_TRUE(timeline.Build(path, header));
    }

    // Parses and resolves in one go, as most rows need. A text that does not parse is reported
    // with EXPECT, since ASSERT cannot be used in a function that returns a value, and the default
    // request is then resolved all the same.
    GoToTarget Resolve(const char* text) {
        const GoToParse parse = ParseGoTo(text);
        EXPECT_EQ(parse.refusal, R::kNone) << text;
        return ResolveGoTo(parse.request, timeline, recording.durationMs);
    }

    // Finds the index of the picture at exactly this time. Indices count from 0 while typed
    // numbers count from 1, so #4 is the picture at 350 ms with index 3. A time without a picture
    // fails the test and yields 0 only because something must be returned.
    size_t PictureAt(uint32_t timeMs) const {
        for (size_t i = 0; i < recording.pictures.size(); ++i) {
            if (recording.pictures[i].timeMs == timeMs) {
                return i;
            }
        }
        ADD_FAILURE() << "no picture at " << timeMs;
        return 0;
    }

    // Must be declared before path, which is built from it: members are initialised in the order
    // of their declaration.
    test::TempDir dir;
    const std::string path = dir.File("capture.msd");
    test::CaptureRecording recording;
    PictureTimeline timeline;
};

TEST_F(GoToResolve, EveryRequestLeadsToItsPictureOrIsRefused) {
    struct Case {
        const char* text;
        GoToRefusal refusal;
        uint32_t timeMs;  // of the picture shown
        bool backwards;
    };
    // Recorded times take the last picture at or before them, capture times the first one that
    // reaches them. So 0:01.000 shows 900 ms, while @14:32:06, one second after the start at
    // 14:32:05, shows 1050 ms. No picture reaches 14:32:07, because the clock is set back at 1500
    // ms, before it gets there.
    const Case cases[] = {
        {"0ms", R::kNone, 0, false},
        {"340ms", R::kNone, 200, false},  // the last picture at or before
        {"350ms", R::kNone, 350, false},
        {"0:01.000", R::kNone, 900, false},
        {"#1", R::kNone, 0, false},
        {"#4", R::kNone, 350, false},
        {"#30", R::kNone, 3350, false},
        {"#31", R::kNoSuchPicture, 0, false},
        {"0:04.000", R::kPastTheEnd, 0, false},
        // Bare seconds and every clock form are recorded times.
        {"1", R::kNone, 900, false},
        {"0:00:01", R::kNone, 900, false},
        {"00:00:01.050", R::kNone, 1050, false},
        {"1.2", R::kNone, 1150, false},
        // A capture time goes to the picture that has it: 14:31:00 is only after the clock
        // was set back (not the first picture, which merely comes later in the day).
        {"@14:31:00", R::kNone, 1500, true},
        {"2007-05-01 14:31:00", R::kNone, 1500, true},
        {"@14:32:06", R::kNone, 1050, true},
        {"2007-05-01 14:32:06", R::kNone, 1050, true},
        {"@14:32:07", R::kNothingCaptured, 0, false},
        {"2007-05-02 00:00:00", R::kNothingCaptured, 0, false},
        // Before the clock of any picture: the first picture that reaches it.
        {"2007-04-30 23:00:00", R::kNone, 0, true},
        {"@14:00:00", R::kNone, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const GoToTarget target = Resolve(c.text);
        // The refusal is checked first and ends the test on a mismatch, since the other fields
        // mean nothing if it is wrong.
        ASSERT_EQ(target.refusal, c.refusal);
        // In the refused rows the time and the flag are filler and are not compared.
        if (c.refusal == R::kNone) {
            EXPECT_EQ(target.timeMs, c.timeMs);
            EXPECT_EQ(target.picture, PictureAt(c.timeMs));
            // All rows use the same recording with its set-back clock, yet the flag is expected
            // only for requests by capture time; a recorded time does not depend on the clock.
            EXPECT_EQ(target.clockRunsBackwards, c.backwards);
        }
    }
}

// Checks that a time typed without a date is carried over midnight: 00:01:00 is earlier in the day
// than the first picture at 23:59:30, but the recording does reach it on the following day.
TEST(GoToResolveMidnight, AClockEarlierThanTheFirstPictureMeansTheNextDayWhenReached) {
    test::TempDir dir;
    const std::string path = dir.File("midnight.msd");
    WriterOptions options = WriterOptions::VideoRecording(3);
    options.start = {2007, 12, 31, 23, 59, 30};
    MsdWriter dated(options);
    for (int i = 0; i < 3; ++i) {
        // The first packet has no delta, so the pictures lie at 0, 60000 and 120000 ms, and the
        // last one is exactly at the duration passed below.
        dated.AddPacket(WriterPacket().Delta(i == 0 ? 0 : 60000).Video(0));
    }
    ASSERT_TRUE(dated.Finish(path));
    MsdHeader header;
    File file;
    ASSERT_TRUE(file.Open(path) && ReadMsdHeader(file.Get(), header));
    PictureTimeline timeline;
    ASSERT_TRUE(timeline.Build(path, header));
    // Pictures at 23:59:30, 00:00:30 and 00:01:30 of the next year.
    const GoToTarget target = ResolveGoTo(ParseGoTo("@00:01:00").request, timeline, 120000);
    ASSERT_EQ(target.refusal, R::kNone);
    // 00:00:30 is still before the wanted 00:01:00, so the first picture to reach it is the third,
    // at 00:01:30.
    EXPECT_EQ(target.picture, 2u);
    // Passing midnight makes the time of day smaller but not the date and time together, so this
    // is no set-back.
    EXPECT_FALSE(target.clockRunsBackwards);
}

// A clock set back shows the same capture times twice:
// each place is offered, the one after the set-back first; a time shown once has one place.
TEST(GoToResolveSetBack, EveryPictureWithTheCaptureTimeIsOffered) {
    test::TempDir dir;
    const std::string path = dir.File("setback.msd");
    ASSERT_TRUE(test::WriteSetBackRecording(path));
    MsdHeader header;
    File file;
    ASSERT_TRUE(file.Open(path) && ReadMsdHeader(file.Get(), header));
    PictureTimeline timeline;
    ASSERT_TRUE(timeline.Build(path, header));
    // The nine pictures are one second apart, so a picture's index is also its recorded second;
    // the checks below rely on that.
    ASSERT_EQ(timeline.Pictures().size(), 9u);
    // The fifth picture shows the same capture second as the first: this is where the clock was
    // set back.
    ASSERT_EQ(timeline.Pictures()[4].captureSeconds, timeline.Pictures()[0].captureSeconds);
    struct Case {
        const char* text;
        std::vector<size_t> candidates;
        size_t shown;
    };
    // Pictures 0 to 3 run from 01:59:58 to 02:00:01, then 4 to 8 run from 01:59:58 to 02:00:02. So
    // 02:00:00 is found at 2 and 6, and 02:00:02 only at 8, because the first run ends a second
    // short of it. Of two places the later one is shown.
    const Case cases[] = {
        {"2007-10-28 02:00:00", {2, 6}, 6}, {"@02:00:00", {2, 6}, 6},
        {"@01:59:58", {0, 4}, 4},           {"@02:00:02", {8}, 8},
        {"@02:00:01", {3, 7}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const GoToTarget target = ResolveGoTo(ParseGoTo(c.text).request, timeline, 8000);
        ASSERT_EQ(target.refusal, R::kNone);
        EXPECT_EQ(target.candidates, c.candidates);
        EXPECT_EQ(target.picture, c.shown);
        EXPECT_EQ(target.timeMs, 1000 * c.shown);
        // Holds for the time with a single place as well: the flag tells of the recording's clock,
        // not of the number of candidates.
        EXPECT_TRUE(target.clockRunsBackwards);
        if (c.candidates.size() == 2) {
            // Runs parallel to candidates: the first place lies before the set-back, the second
            // after it.
            EXPECT_EQ(target.afterSetBack, (std::vector<bool>{false, true}));
            // Switching to the other place starts from the resolved target and has to move both
            // the picture and its time.
            const GoToTarget other = ChooseCandidate(target, timeline, 0);
            EXPECT_EQ(other.picture, c.candidates[0]);
            EXPECT_EQ(other.timeMs, 1000 * c.candidates[0]);
        }
    }
}

TEST(GoToResolveEmpty, ARecordingWithoutPicturesRefusesEverything) {
    // Never built, so it has no pictures.
    const PictureTimeline none;
    // One request of each kind. The duration of 1000 ms is not zero, so 0ms is not past the end,
    // and the refusal has to come from the missing pictures.
    for (const char* text : {"0ms", "#1", "@14:32:05"}) {
        EXPECT_EQ(ResolveGoTo(ParseGoTo(text).request, none, 1000).refusal, R::kNoPictures);
    }
}

}  // namespace
}  // namespace qv
