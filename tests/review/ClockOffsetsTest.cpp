// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "review/ClockOffsets.h"
#include "review/Readout.h"

namespace qv {
namespace {

// The recorder's clock for most checks below. The recurring 110000 ms comes from it: 14:05:00 is
// 110 s after 14:03:10.
const CaptureStamp kCapture{2007, 5, 1, 14, 3, 10};

TEST(ClockOffsets, TypedTimesAndOffsets) {
    struct Case {
        const char* typed;
        std::optional<int64_t> offsetMs;
        // Compared only when offsetMs is empty, so the value given in the accepted rows is filler.
        TypedClockFailure failure;
    };
    const TypedClockFailure unreadable = TypedClockFailure::kUnreadable;
    // An offset is the typed time minus the recorder's, so 14:02:09.250 gives -60750. For 0:00:00
    // the midnight ahead is 9 h 56 min 50 s away and the one behind 14 h 3 min 10 s, so the
    // expected value is +35810000, not a negative one.
    const Case cases[] = {
        {"+110", 110000, unreadable},
        {" -3600.5 ", -3600500, unreadable},
        {"+0", 0, unreadable},
        {"14:05:00", 110000, unreadable},
        {"2007-05-01 14:05:00", 110000, unreadable},
        {"2007-05-01T14:02:09.250", -60750, unreadable},
        {"2007-05-02 14:03:10", 86400000, unreadable},
        {"2117-05-01 14:03:10", std::nullopt, TypedClockFailure::kTooFar},
        // A time alone is taken on the day nearest the recorder's clock.
        {"0:00:00", 35810000, unreadable},
        {"110", std::nullopt, unreadable},  // the sign is required
        {"+110:phone", std::nullopt, unreadable},
        {"+1e3", std::nullopt, unreadable},
        {"14:65:00", std::nullopt, unreadable},
        {"2007-02-30 14:05:00", std::nullopt, unreadable},
        {"half past two", std::nullopt, unreadable},
        {"", std::nullopt, unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const TypedClockOffset typed = OffsetOfTypedTime(c.typed, kCapture);
        EXPECT_EQ(typed.offsetMs, c.offsetMs);
        if (!c.offsetMs) {
            EXPECT_EQ(typed.failure, c.failure);
        }
    }
    // Ten seconds before midnight, 00:00:20 must land on the next day: 30 s ahead, not almost a
    // day back.
    const CaptureStamp nearMidnight{2007, 5, 1, 23, 59, 50};
    EXPECT_EQ(OffsetOfTypedTime("00:00:20", nearMidnight).offsetMs, 30000);
    // Without a possible capture time only an offset can be taken.
    const CaptureStamp impossible{2007, 2, 30, 14, 3, 10};
    EXPECT_EQ(OffsetOfTypedTime("14:05:00", impossible).failure, TypedClockFailure::kNoCaptureTime);
    EXPECT_EQ(OffsetOfTypedTime("+5", impossible).offsetMs, 5000);
}

TEST(ClockOffsets, BothTimesInTheReadout) {
    // The corrected time stays on the same date, so the date is printed once.
    EXPECT_EQ(CorrectedCaptureText(kCapture, 110000, "記録機", "補正"),
              "記録機 2007-05-01 14:03:10 / 補正 14:05:00");
    // One millisecond short of a second still moves the clock from 14:03:10 to 14:03:09, because
    // the result 14:03:09.001 is cut down to whole seconds. Cutting the offset to seconds first
    // would leave 14:03:10.
    EXPECT_EQ(CorrectedCaptureText(kCapture, -999, "recorder", "corrected"),
              "recorder 2007-05-01 14:03:10 / corrected 14:03:09");
    // Ten hours carry the time past midnight, and then the corrected side needs its own date.
    EXPECT_EQ(CorrectedCaptureText(kCapture, 36000000, "recorder", "corrected"),
              "recorder 2007-05-01 14:03:10 / corrected 2007-05-02 00:03:10");
    // 30 February gives nothing to correct, so both sides show a dash rather than a shifted wrong
    // date.
    EXPECT_EQ(CorrectedCaptureText({2007, 2, 30, 1, 2, 3}, 1000, "recorder", "corrected"),
              "recorder — / corrected —");

    ReadoutWords words;
    ReadoutState state;
    state.hasPicture = true;
    state.facts.capture = kCapture;
    state.facts.pictureCount = 10;
    const std::vector<std::string> plain = ReadoutLines(state, words);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[1], "2007-05-01 14:03:10  key");
    // Setting the offset is the only change to the state, so the switch from the plain clock to
    // both times is due to it alone.
    state.clockOffsetMs = 110000;
    EXPECT_EQ(ReadoutLines(state, words)[1],
              "recorder 2007-05-01 14:03:10 / corrected 14:05:00  key");
}

TEST(ClockOffsets, SectionRoundTripAndRefusals) {
    // The entries cover a comma inside the reference, an empty reference and a negative offset.
    const std::vector<ClockOffsetEntry> entries{
        {1500, 110000, "phone, network time", "ann", "2027-01-05T00:30:00.000Z"},
        {60000, -250, "", "bo", "2027-01-05T00:31:00.000Z"}};
    std::vector<ClockOffsetEntry> back;
    std::string reason;
    ASSERT_TRUE(LoadClockOffsetsSection(ClockOffsetsSection(entries), back, reason)) << reason;
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].recordedMs, 1500u);
    EXPECT_EQ(back[0].offsetMs, 110000);
    EXPECT_EQ(back[0].reference, "phone, network time");
    EXPECT_EQ(back[1].user, "bo");
    EXPECT_EQ(back[1].enteredAt, "2027-01-05T00:31:00.000Z");

    // A sidecar without the list has none.
    EXPECT_TRUE(LoadClockOffsetsSection(nullptr, back, reason));
    // back still held the two entries of the round trip, so this shows that the loader empties the
    // list and does not merely leave it alone.
    EXPECT_TRUE(back.empty());
    // In order: an object in place of the array, a negative time, a time of 2^32 that is one too
    // many for 32 unsigned bits, a fractional offset, a number as reference, a missing reference,
    // and a null entry.
    for (const char* damaged :
         {R"({"recordedMs":1})",
          R"([{"recordedMs":-1,"offsetMs":0,"reference":"","user":"",)"
          R"("enteredAt":""}])",
          R"([{"recordedMs":4294967296,"offsetMs":0,"reference":"","user":"","enteredAt":""}])",
          R"([{"recordedMs":1,"offsetMs":1.5,"reference":"","user":"","enteredAt":""}])",
          R"([{"recordedMs":1,"offsetMs":0,"reference":3,"user":"","enteredAt":""}])",
          R"([{"recordedMs":1,"offsetMs":0,"user":"","enteredAt":""}])", R"([null])"}) {
        SCOPED_TRACE(damaged);
        // Refilled each time, so that an empty list afterwards proves a refused section leaves no
        // old entries behind.
        back = entries;
        EXPECT_FALSE(LoadClockOffsetsSection(nlohmann::json::parse(damaged), back, reason));
        EXPECT_TRUE(back.empty());
        EXPECT_FALSE(reason.empty());
    }
}

}  // namespace
}  // namespace qv
