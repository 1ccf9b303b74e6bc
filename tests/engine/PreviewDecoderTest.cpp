// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/Player.h"
#include "engine/PreviewDecoder.h"
#include "presentation/DrawnPicture.h"
#include "presentation/PictureShrink.h"
#include "support/CaptureRecording.h"
#include "support/IndexModes.h"
#include "support/PlayerSession.h"
#include "support/TempDir.h"
#include "support/WaitingPreviews.h"

namespace qv {
namespace {

constexpr auto kWaitLimit = std::chrono::seconds(60);

// The previews of the tests: each picture asked for must come.
struct Previews : test::WaitingPreviews {
    PreviewPicture Wait(uint64_t serial) {
        const std::optional<PreviewPicture> picture = WaitingPreviews::Wait(serial);
        EXPECT_TRUE(picture.has_value());
        return picture.value_or(PreviewPicture{});
    }
    PreviewPicture At(uint32_t ms) { return Wait(decoder.Ask(ms)); }

    void WaitIdle() {
        const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
        while (!decoder.Idle() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(decoder.Idle());
    }
};

// What the window's Player shows at a time, made small as a preview is.
struct ExpectedPicture {
    std::vector<uint8_t> pixels;
    int32_t width = 0;
    int32_t timeMs = 0;
    PictureFacts facts;
};

ExpectedPicture SeekAndShrink(uint32_t ms, const std::string& path, const char* code = "") {
    HeadlessHost host;
    Player player{&host};
    DrawnPicture drawn;
    EXPECT_TRUE(player.Init() && drawn.Allocate());
    const SecurityCode values = DeriveCodeValues(code);
    player.SetSecurityCode(values);
    ExpectedPicture expected;
    host.SetFrameObserver([&](const FrameSlot& slot) {
        EXPECT_TRUE(drawn.DrawPixels(
            {slot.y.get(), slot.u.get(), slot.v.get(), slot.width, slot.height, slot.halfSize}));
        expected.width = std::min(kPreviewWidth, drawn.Width());
        const int32_t height = drawn.Height() * expected.width / drawn.Width();
        expected.pixels.resize(static_cast<size_t>(expected.width * height * 3));
        ShrinkPixels(drawn.Pixels(), drawn.Width(), drawn.Height(), expected.pixels.data(),
                     expected.width, height);
        expected.timeMs = slot.timeMs;
        expected.facts = slot.facts;
    });
    EXPECT_EQ(player.Open(path), 1);
    EXPECT_EQ(player.SeekToTime(ms), 1);
    return expected;
}

void ExpectSame(const PreviewPicture& preview, const ExpectedPicture& expected) {
    ASSERT_TRUE(preview.shown);
    EXPECT_EQ(preview.width, expected.width);
    EXPECT_EQ(preview.timeMs, expected.timeMs);
    EXPECT_EQ(preview.facts, expected.facts);
    EXPECT_TRUE(preview.pixels == expected.pixels);
}

class PreviewDecoderTest : public ::testing::TestWithParam<test::IndexModeCase> {
  protected:
    void SetUp() override {
        recording = test::WriteCaptureRecording(path, GetParam().revision, GetParam().companions);
        ASSERT_EQ(recording.pictures.size(), test::CaptureRecording::kPictures);
        previews.decoder.Open(path, {});
    }

    test::TempDir dir;
    const std::string path = dir.File("capture.msd");
    test::CaptureRecording recording;
    Previews previews;
};

// From the last picture back to the first, then every third one forward: each preview is
// the window's picture at that time, made small, with its number, time and capture time.
TEST_P(PreviewDecoderTest, EveryPictureIsTheOneASeekShows) {
    std::vector<size_t> order;
    for (size_t i = recording.pictures.size(); i-- > 0;) {
        order.push_back(i);
    }
    for (size_t i = 1; i < recording.pictures.size(); i += 3) {
        order.push_back(i);
    }
    for (const size_t i : order) {
        SCOPED_TRACE(i);
        const uint32_t ms = recording.pictures[i].timeMs;
        const PreviewPicture preview = previews.At(ms);
        ExpectSame(preview, SeekAndShrink(ms, path));
        EXPECT_EQ(preview.facts.pictureNumber, static_cast<int32_t>(i));
        EXPECT_EQ(preview.facts.capture, test::ExpectedCapture(ms));
    }
    EXPECT_FALSE(previews.At(recording.durationMs + 1).shown);
}

// A paused window's Player keeps its picture, position, state and decoding state through
// previews, and its next step shows what it would have shown without them.
TEST_P(PreviewDecoderTest, APausedPlayerIsLeftAsItWas) {
    test::PlayerSession main;
    ASSERT_EQ(main.player.Open(path), 1);
    ASSERT_EQ(main.player.IndexModeValue(), GetParam().indexMode);
    const uint32_t shownMs = recording.pictures[14].timeMs;
    ASSERT_EQ(main.player.SeekToTime(shownMs), 1);
    const uint32_t position = main.player.PositionMs();
    const uint32_t packet = main.player.PresentingPacket();
    const uint64_t state = main.player.DecodingStateDigest();
    const size_t published = main.PublishedCount();
    for (const size_t i : {29u, 0u, 15u, 13u, 7u}) {
        ASSERT_TRUE(previews.At(recording.pictures[i].timeMs).shown);
    }
    EXPECT_EQ(main.PublishedCount(), published);
    EXPECT_EQ(main.player.PositionMs(), position);
    EXPECT_EQ(main.player.PresentingPacket(), packet);
    EXPECT_EQ(main.player.State(), 0);
    EXPECT_EQ(main.player.DecodingStateDigest(), state);

    test::PlayerSession alone;
    ASSERT_EQ(alone.player.Open(path), 1);
    ASSERT_EQ(alone.player.SeekToTime(shownMs), 1);
    ASSERT_EQ(alone.player.StepForward(1), 1);
    ASSERT_EQ(main.player.StepForward(1), 1);
    EXPECT_EQ(main.LastShown(), alone.LastShown());
}

// A run publishes the same pictures, in the same order, while previews are asked for all
// along it as when none are. The previews decode at a lower priority: on a loaded machine
// a whole run can pass before one is shown, so the run is repeated until one was.
TEST_P(PreviewDecoderTest, APlayingPlayerShowsWhatItShowsAlone) {
    test::PlayerSession alone;
    ASSERT_EQ(alone.player.Open(path), 1);
    ASSERT_EQ(alone.RunToEnd(0), EngineEvent::kRunFinished);
    const auto lines = alone.TakeLines();

    uint64_t shownDuringRuns = 0;
    for (int run = 0; run < 50 && shownDuringRuns == 0; ++run) {
        test::PlayerSession main;
        ASSERT_EQ(main.player.Open(path), 1);
        std::atomic<bool> running{true};
        std::atomic<uint64_t> shownDuringRun{0};
        std::thread mouse([&] {
            for (size_t i = 0; running; ++i) {
                const uint32_t ms = recording.pictures[(i * 7) % recording.pictures.size()].timeMs;
                shownDuringRun += previews.At(ms).shown ? 1 : 0;
            }
        });
        EXPECT_EQ(main.RunToEnd(0), EngineEvent::kRunFinished);
        running = false;
        mouse.join();
        shownDuringRuns = shownDuringRun.load();
        ASSERT_EQ(main.TakeLines(), lines) << "run " << run;
    }
    EXPECT_GT(shownDuringRuns, 0u);
}

// Asked faster than it decodes, the decoder ends on the newest request: each request is
// carried out or replaced, and what it shows last is the last time asked for.
TEST_P(PreviewDecoderTest, TheNewestRequestWins) {
    uint64_t last = 0;
    for (size_t i = 0; i < 60; ++i) {
        last =
            previews.decoder.Ask(recording.pictures[(i * 11) % recording.pictures.size()].timeMs);
    }
    const uint32_t lastMs = recording.pictures[(59 * 11) % recording.pictures.size()].timeMs;
    ExpectSame(previews.Wait(last), SeekAndShrink(lastMs, path));
    previews.WaitIdle();
    const PreviewDecoder::Counts counts = previews.decoder.Taken();
    EXPECT_EQ(counts.asked, 60u);
    EXPECT_EQ(counts.carried + counts.replaced, counts.asked);
}

INSTANTIATE_TEST_SUITE_P(IndexModes, PreviewDecoderTest, test::EveryIndexMode(),
                         test::IndexModeName);

// Opened with the window's code the protected pictures show; opened again with another
// recording's code (or none) they need it, and a recording that cannot be opened shows none.
TEST(PreviewDecoder, ReopensWithTheCodeAndTheRecordingGiven) {
    test::TempDir dir;
    const std::string path = dir.File("protected.msd");
    const test::CaptureRecording recording =
        test::WriteCaptureRecording(path, '2', kWriteCompanions, "1234");
    ASSERT_FALSE(recording.pictures.empty());
    const uint32_t ms = recording.pictures[12].timeMs;
    Previews previews;
    previews.decoder.Open(path, DeriveCodeValues("1234"));
    const PreviewPicture opened = previews.At(ms);
    ExpectSame(opened, SeekAndShrink(ms, path, "1234"));
    EXPECT_FALSE(opened.facts.needsCode);

    // A key frame: it decodes, under the wrong keys.
    previews.decoder.Open(path, {});
    EXPECT_TRUE(previews.At(recording.pictures[10].timeMs).facts.needsCode);
    previews.decoder.Open(dir.File("missing.msd"), {});
    EXPECT_FALSE(previews.At(ms).shown);
    previews.decoder.Open(std::string(), {});
    EXPECT_FALSE(previews.At(ms).shown);
}

}  // namespace
}  // namespace qv
