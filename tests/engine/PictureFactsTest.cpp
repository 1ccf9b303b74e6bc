// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "engine/HeadlessHost.h"
#include "engine/Player.h"
#include "platform/EngineEvents.h"
#include "support/CaptureRecording.h"
#include "support/IndexModes.h"
#include "support/TempDir.h"

namespace qv {
namespace {

// A Player on a headless host that keeps the facts of every published picture.
struct FactsSession {
    // Declared before the player, which is built from its address and is destroyed before it.
    HeadlessHost host;
    Player player{&host};
    std::mutex mutex;  // the playback thread publishes
    std::vector<PictureFacts> published;

    FactsSession() {
        EXPECT_TRUE(player.Init());
        // The lambda holds this, which stays valid because the mutex member keeps a session from
        // being copied or moved.
        host.SetFrameObserver([this](const FrameSlot& slot) {
            std::lock_guard guard(mutex);
            published.push_back(slot.facts);
        });
    }
    // Swaps the list out under the lock, so a second call returns only what was published since
    // the first.
    std::vector<PictureFacts> Take() {
        std::lock_guard guard(mutex);
        std::vector<PictureFacts> taken;
        taken.swap(published);
        return taken;
    }
};

// picture is a zero-based index that must lie within recording.pictures. It doubles as the
// expected pictureNumber, while packetIndex has to come from the recording.
void ExpectFactsOf(const PictureFacts& facts, const test::CaptureRecording& recording,
                   size_t picture) {
    const test::CaptureRecording::Picture& expected = recording.pictures[picture];
    EXPECT_EQ(facts.pictureNumber, static_cast<int32_t>(picture));
    EXPECT_EQ(facts.pictureCount, static_cast<int32_t>(test::CaptureRecording::kPictures));
    EXPECT_EQ(facts.packetIndex, static_cast<int32_t>(expected.packetIndex));
    EXPECT_EQ(facts.capture, test::ExpectedCapture(expected.timeMs));
    EXPECT_EQ(facts.videoAttributes, expected.videoAttributes);
    EXPECT_FALSE(facts.needsCode);
}

class PictureFactsTest : public ::testing::TestWithParam<test::IndexModeCase> {
  protected:
    // A failed assertion here makes the test framework skip the test body, so the tests can rely
    // on an open recording in the right mode.
    void SetUp() override {
        recording = test::WriteCaptureRecording(path, GetParam().revision, GetParam().companions);
        ASSERT_EQ(recording.pictures.size(), test::CaptureRecording::kPictures);
        ASSERT_EQ(session.player.Open(path), 1);
        ASSERT_EQ(session.player.IndexModeValue(), GetParam().indexMode);
    }

    // dir must stay ahead of path, whose initializer calls it.
    test::TempDir dir;
    const std::string path = dir.File("capture.msd");
    test::CaptureRecording recording;
    FactsSession session;
};

TEST_P(PictureFactsTest, ARunPublishesEveryPictureWithItsOwnFacts) {
    session.player.SetRate(0.0);
    ASSERT_EQ(session.player.Play(0), 1);
    ASSERT_EQ(session.host.WaitForRunEnd(60000), EngineEvent::kRunFinished);
    session.player.EndRun();
    const std::vector<PictureFacts> facts = session.Take();
    ASSERT_EQ(facts.size(), recording.pictures.size());
    for (size_t i = 0; i < facts.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectFactsOf(facts[i], recording, i);
    }
}

TEST_P(PictureFactsTest, StepsAndSeeksPublishTheFactsOfThePictureShown) {
    const size_t last = recording.pictures.size() - 1;
    ASSERT_EQ(session.player.SeekToTime(recording.pictures[last].timeMs), 1);
    // Takes `last` steps, from the final picture down to picture 0.
    for (size_t i = last; i > 0; --i) {
        ASSERT_EQ(session.player.StepBack(1), 1) << i;
    }
    for (size_t i = 1; i <= last; ++i) {
        ASSERT_EQ(session.player.StepForward(1), 1) << i;
    }
    const std::vector<PictureFacts> facts = session.Take();
    // One seek, `last` steps back and `last` steps forward; a picture published twice or left out
    // changes this count.
    ASSERT_EQ(facts.size(), 2 * last + 1);
    for (size_t shown = 0; shown < facts.size(); ++shown) {
        // Maps the order of showing to picture numbers: with last = 3, entries 0 to 6 stand for
        // pictures 3, 2, 1, 0, 1, 2, 3.
        const size_t picture = shown <= last ? last - shown : shown - last;
        SCOPED_TRACE(shown);
        ExpectFactsOf(facts[shown], recording, picture);
    }
}

INSTANTIATE_TEST_SUITE_P(IndexModes, PictureFactsTest, test::EveryIndexMode(), test::IndexModeName);

TEST(PictureFacts, AProtectedPictureNeedsItsCodeUntilTheCodeIsApplied) {
    test::TempDir dir;
    const std::string path = dir.File("protected.msd");
    ASSERT_FALSE(test::WriteCaptureRecording(path, '2', kNoCompanions, "1234").pictures.empty());
    FactsSession session;
    ASSERT_EQ(session.player.Open(path), 1);
    ASSERT_EQ(session.player.SeekToTime(0), 1);
    const SecurityCode code = DeriveCodeValues("1234");
    session.player.SetSecurityCode(code);
    ASSERT_EQ(session.player.SeekToTime(0), 1);
    const std::vector<PictureFacts> facts = session.Take();
    ASSERT_EQ(facts.size(), 2u);
    EXPECT_TRUE(facts[0].needsCode);
    EXPECT_FALSE(facts[1].needsCode);
    EXPECT_EQ(facts[0].pictureNumber, 0);
}

}  // namespace
}  // namespace qv
