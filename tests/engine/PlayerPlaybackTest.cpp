// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/PlayerSession.h"
#include "support/RecordingScript.h"
#include "support/TempDir.h"

namespace qv {
namespace {

using test::Indexing;
using test::PlayerSession;
using test::RecordingScript;
using test::WithoutIndex;

// A recording written the writer's default way, with every kind of picture it writes: the
// first pictures in the setup area, relative key frames with kept tables, difference
// frames, a tableMode 0 group, half-size pictures, and packets without a picture.
RecordingScript DefaultScript() {
    RecordingScript script(2);
    script.SetupKey(21);
    script.Relative(42).Relative(42).Difference().AudioOnly().Difference().Difference();
    script.Delay(55).Key(21).Relative(42).Difference().Empty().Difference();
    script.Delay(40).Key(0).Relative(0).Relative(0).AudioOnly();
    script.Key(21, /*halfSize=*/true).Relative(42, /*halfSize=*/true);
    script.Key(21).Difference().Difference();
    return script;
}

// Expected lines of a run that starts at main packet `first`.
std::vector<std::string> ExpectedFrom(const RecordingScript& script, uint32_t first) {
    // Each expected line starts with its packet's number. std::stoul reads those leading digits
    // and ignores the rest of the line, so a line that did not start with a number would throw. A
    // packet without a picture has no line, so for such a `first` the result begins with the next
    // picture after it.
    std::vector<std::string> lines;
    for (const std::string& line : script.ExpectedLines()) {
        if (std::stoul(line) >= first) {
            lines.push_back(line);
        }
    }
    return lines;
}

// GoogleTest builds a new fixture for each test and each Indexing value, so every test writes the
// recording into its own temporary directory. The script stays available after writing because the
// tests take their expected lines and packet times from it.
class PlayerPlayback : public ::testing::TestWithParam<Indexing> {
  protected:
    void SetUp() override {
        path = dir.File("default.msd");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // recording that was not written.
        ASSERT_TRUE(script.Write(path, GetParam()));
    }

    test::TempDir dir;
    RecordingScript script = DefaultScript();
    std::string path;
};

TEST_P(PlayerPlayback, OpensInTheModeOfItsCompanions) {
    PlayerSession session;
    ASSERT_TRUE(session.player.Open(path));
    // The enumerator's numeric value picks the entry, so the order here must match the order in
    // which Indexing declares its values.
    const int32_t expected[] = {Player::kScanned, Player::kKtpRevision1, Player::kKtpRevision2};
    EXPECT_EQ(session.player.IndexModeValue(), expected[static_cast<int>(GetParam())]);
    EXPECT_EQ(session.host.TotalTimeMs(), script.PacketTimes().back());
}

TEST_P(PlayerPlayback, RunFromAnyPacketShowsWhatTheRunFromTheStartShows) {
    {
        // The run from the start is checked against the script first. If it fails, the ASSERT ends
        // the test before the partial runs are compared with the same expectation.
        PlayerSession session;
        ASSERT_TRUE(session.player.Open(path));
        ASSERT_EQ(session.RunToEnd(0), EngineEvent::kRunFinished);
        ASSERT_EQ(session.TakeLines(), script.ExpectedLines());
    }
    const std::vector<uint32_t>& times = script.PacketTimes();
    // Every later packet serves as a start, including difference frames and packets without a
    // picture. A difference frame builds on earlier pictures, so the player has to prepare those
    // without showing them: a line from before `first` would fail the comparison.
    for (uint32_t first = 1; first < times.size(); ++first) {
        PlayerSession session;
        ASSERT_TRUE(session.player.Open(path));
        ASSERT_EQ(session.RunToEnd(times[first]), EngineEvent::kRunFinished) << first;
        EXPECT_EQ(session.TakeLines(), ExpectedFrom(script, first)) << "start at packet " << first;
    }
}

TEST_P(PlayerPlayback, SeeksShowTheFirstPictureAtOrAfterTheTime) {
    PlayerSession session;
    ASSERT_TRUE(session.player.Open(path));
    const std::vector<uint32_t>& times = script.PacketTimes();
    // From the end backwards, then forwards: each seek prepares what it needs whatever the
    // decoder held before.
    std::vector<uint32_t> order;
    // The index is unsigned, so it is tested before it is decremented: with n packets the loop
    // gives n - 1 down to 0 and stops without wrapping around.
    for (uint32_t i = static_cast<uint32_t>(times.size()); i-- > 0;) {
        order.push_back(i);
    }
    for (uint32_t i = 0; i < times.size(); i += 3) {
        order.push_back(i);
    }
    for (const uint32_t i : order) {
        ASSERT_EQ(session.player.SeekToTime(times[i]), 1) << i;
        // front() needs a picture at or after packet i. The script ends with a difference frame,
        // so even the last packet provides one. The packet number is removed because LastShown is
        // compared without it.
        EXPECT_EQ(session.LastShown(), WithoutIndex(ExpectedFrom(script, i).front())) << i;
    }
    // Between two packets the later one is shown.
    ASSERT_EQ(session.player.SeekToTime(times[3] - 1), 1);
    EXPECT_EQ(session.LastShown(), WithoutIndex(ExpectedFrom(script, 3).front()));
}

TEST_P(PlayerPlayback, StepsWalkThePicturesAndPlayContinuesAfterTheOneShown) {
    PlayerSession session;
    ASSERT_TRUE(session.player.Open(path));
    const std::vector<std::string>& expected = script.ExpectedLines();
    ASSERT_EQ(session.player.SeekToTime(0), 1);
    EXPECT_EQ(session.LastShown(), WithoutIndex(expected.front()));
    for (size_t k = 1; k < expected.size(); ++k) {
        ASSERT_EQ(session.player.StepForward(1), 1) << k;
        EXPECT_EQ(session.LastShown(), WithoutIndex(expected[k])) << k;
    }
    // Taken at the last picture. The two steps that return 0, past the end and before the start,
    // must publish nothing, so the total grows by exactly one for each successful step back.
    const size_t published = session.PublishedCount();
    EXPECT_EQ(session.player.StepForward(1), 0);
    // k is decremented before the body runs, so the first pass expects the picture before the last
    // one and the final pass expects picture 0.
    for (size_t k = expected.size() - 1; k-- > 0;) {
        ASSERT_EQ(session.player.StepBack(1), 1) << k;
        EXPECT_EQ(session.LastShown(), WithoutIndex(expected[k])) << k;
    }
    EXPECT_EQ(session.player.StepBack(1), 0);
    EXPECT_EQ(session.PublishedCount(), published + expected.size() - 1);

    // The walk back ended at picture 0, so three steps forward show picture 3 and two steps back
    // show picture 1.
    ASSERT_EQ(session.player.StepForward(3), 1);
    EXPECT_EQ(session.LastShown(), WithoutIndex(expected[3]));
    ASSERT_EQ(session.player.StepBack(2), 1);
    EXPECT_EQ(session.LastShown(), WithoutIndex(expected[1]));

    // Runs count packets while steps count pictures, so the packet number is read from the line
    // instead of using the picture index 1.
    const uint32_t shownPacket = static_cast<uint32_t>(std::stoul(expected[1]));
    // Discards the lines left by the seek and the steps, so that the next TakeLines holds just
    // what the run shows.
    session.TakeLines();
    ASSERT_EQ(session.RunToEnd(-1), EngineEvent::kRunFinished);
    EXPECT_EQ(session.TakeLines(), ExpectedFrom(script, shownPacket + 1));
}

// GoogleTest accepts letters, digits and underscores in these names and needs a different one for
// each value.
std::string IndexingName(const ::testing::TestParamInfo<Indexing>& info) {
    switch (info.param) {
        case Indexing::kScanned:
            return "Scanned";
        case Indexing::kRevision1:
            return "Revision1";
        case Indexing::kRevision2:
            return "Revision2";
    }
    return "";
}

INSTANTIATE_TEST_SUITE_P(AllIndexModes, PlayerPlayback,
                         ::testing::Values(Indexing::kScanned, Indexing::kRevision1,
                                           Indexing::kRevision2),
                         IndexingName);

}  // namespace
}  // namespace qv
