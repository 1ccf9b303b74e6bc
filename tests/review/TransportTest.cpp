// SPDX-License-Identifier: GPL-3.0-or-later
// The run bookkeeping without a window: a Player on a headless host, a view that records
// what the transport asked of it, and the end messages handed over by the test as the
// dialog's queue would.
#include "review/Transport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/HeadlessHost.h"
#include "engine/Player.h"
#include "platform/EngineEvents.h"
#include "support/TempFolder.h"
#include "support/VideoRecording.h"

namespace qv {
namespace {

constexpr uint32_t kDeltaMs = 40;
constexpr int kPictures = 100;  // four seconds at the recorded pace

struct RecordingView : TransportView {
    bool EntryLoaded() const override { return loaded; }
    bool RecordingPresent() override {
        missingPrompts += present ? 0 : 1;
        return present;
    }
    uint32_t SliderPositionMs() const override { return sliderMs; }
    void AcceptDrops(bool accept) override { acceptsDrops = accept; }
    void LeaveFullScreenAfterRun() override { ++fullScreenLeaves; }
    bool ReopenCurrentEntry() override {
        ++reopens;
        return true;
    }

    bool loaded = true;
    bool present = true;
    uint32_t sliderMs = 0;
    bool acceptsDrops = true;
    int missingPrompts = 0;
    int fullScreenLeaves = 0;
    int reopens = 0;
};

// Go to start during a run leaves its rewind with the window, as the dialog passes it on.
struct TransportHost : HeadlessHost {
    void SetRewindPending() override { transport->SetRewindPending(); }
    Transport* transport = nullptr;
};

class TransportTest : public testing::Test {
  protected:
    void SetUp() override {
        path = (folder / "run.msd").string();
        ASSERT_EQ(test::WriteVideoRecording(path, 3, kPictures, kDeltaMs).shown.size(),
                  static_cast<size_t>(kPictures));
        host.transport = &transport;
        host.SetFrameObserver([this](const FrameSlot& slot) {
            const std::lock_guard guard(shownMutex);
            shownMs.push_back(slot.timeMs);
        });
        ASSERT_TRUE(player.Init());
        ASSERT_EQ(player.Open(path), 1);
    }

    static bool WaitUntil(const std::function<bool()>& condition) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // A run is under way and has presented a few pictures.
    bool RunUnderWay() {
        return WaitUntil([&] { return player.State() == 1 && player.PositionMs() >= 200; });
    }

    // Hands the next end of a run to the transport; which it was, or none when none came.
    std::optional<EngineEvent> DeliverRunEnd() {
        const std::optional<EngineEvent> end = host.WaitForRunEnd(20000);
        if (end == EngineEvent::kRunFinished) {
            transport.RunFinished();
        } else if (end == EngineEvent::kRunStopped) {
            transport.RunStopped();
        }
        return end;
    }

    // The time of the first picture published since the last call, once there is one.
    int64_t FirstShownMs() {
        WaitUntil([&] {
            const std::lock_guard guard(shownMutex);
            return !shownMs.empty();
        });
        const std::lock_guard guard(shownMutex);
        const int64_t first = shownMs.empty() ? -1 : shownMs.front();
        shownMs.clear();
        return first;
    }

    bool Idle() const {
        return !transport.IsPlaying() && !transport.RunEndPending() && player.State() == 0 &&
               view.acceptsDrops;
    }

    test::TempFolder folder;
    std::string path;
    TransportHost host;
    Player player{&host};
    RecordingView view;
    Transport transport{player, view};
    std::mutex shownMutex;  // the playback thread publishes
    std::vector<int64_t> shownMs;
};

// The Player turns idle before its thread posts the end of a run, so Play can start the
// next run before that end is handled: the late end must leave the new run alone.
TEST_F(TransportTest, LateEndOfASupersededRunIsIgnored) {
    transport.Play();
    ASSERT_TRUE(RunUnderWay());
    transport.Pause();
    EXPECT_FALSE(transport.IsPlaying());
    ASSERT_TRUE(WaitUntil([&] { return player.State() == 0; }));
    transport.Play();
    ASSERT_EQ(player.State(), 1);

    ASSERT_EQ(DeliverRunEnd(), EngineEvent::kRunStopped);  // the paused run's
    EXPECT_TRUE(transport.IsPlaying());
    EXPECT_TRUE(transport.RunEndPending());
    EXPECT_FALSE(view.acceptsDrops);
    EXPECT_EQ(player.State(), 1);

    transport.Stop();
    ASSERT_EQ(DeliverRunEnd(), EngineEvent::kRunStopped);
    EXPECT_TRUE(Idle());
    EXPECT_EQ(player.PositionMs(), 0u);
}

// What the end of a stopped run does depends on the command that stopped it.
TEST_F(TransportTest, TheEndOfAStoppedRunServesWhatTheStopLeft) {
    struct Case {
        const char* name;
        std::function<void(Transport&, RecordingView&)> stop;
        bool playsOn;       // a new run started at once
        bool rewound;       // back on the first picture
        int leaves;         // full screen left for the command line's run
        int reopens;        // the current entry loaded again
        int64_t restartMs;  // where the new run starts
    };
    const Case cases[] = {
        {"Stop", [](Transport& t, RecordingView&) { t.Stop(); }, false, true, 1, 0, 0},
        {"Pause", [](Transport& t, RecordingView&) { t.Pause(); }, false, false, 0, 0, 0},
        {"GoToStart", [](Transport& t, RecordingView&) { t.GoToStart(); }, true, false, 0, 0, 0},
        {"NewCode",
         [](Transport& t, RecordingView& v) {
             v.sliderMs = 2000;
             t.CodeChanged();
         },
         true, false, 0, 0, 2000},
        {"OtherEntry",
         [&](Transport& t, RecordingView&) {
             player.Stop();
             t.SetReopenSelected();
         },
         false, true, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view = RecordingView{};
        transport.Play();
        ASSERT_TRUE(RunUnderWay());
        c.stop(transport, view);
        ASSERT_TRUE(WaitUntil([&] { return player.State() == 0; }));
        {
            const std::lock_guard guard(shownMutex);
            shownMs.clear();
        }
        ASSERT_EQ(DeliverRunEnd(), EngineEvent::kRunStopped);
        EXPECT_EQ(transport.IsPlaying(), c.playsOn);
        EXPECT_EQ(transport.RunEndPending(), c.playsOn);
        EXPECT_EQ(view.acceptsDrops, !c.playsOn);
        EXPECT_EQ(view.fullScreenLeaves, c.leaves);
        EXPECT_EQ(view.reopens, c.reopens);
        if (c.playsOn) {
            EXPECT_EQ(player.State(), 1);
            EXPECT_EQ(FirstShownMs(), c.restartMs);
            transport.Stop();
            ASSERT_EQ(DeliverRunEnd(), EngineEvent::kRunStopped);
        } else {
            EXPECT_EQ(player.PositionMs() == 0, c.rewound) << player.PositionMs();
        }
        EXPECT_TRUE(Idle());
        host.TakeMessages();
    }
}

// Fast-forward during a run only changes its rate: that run still owes one end, which
// returns the window to the start.
TEST_F(TransportTest, ARunThatReachesTheEndRewindsAndLeavesFullScreen) {
    transport.Play();
    ASSERT_TRUE(RunUnderWay());
    transport.FastForward();
    EXPECT_EQ(player.Rate(), 0.0);
    transport.Play();
    EXPECT_EQ(player.Rate(), 1.0);
    transport.FastForward();
    ASSERT_EQ(DeliverRunEnd(), EngineEvent::kRunFinished);
    EXPECT_TRUE(Idle());
    EXPECT_EQ(player.PositionMs(), 0u);
    EXPECT_EQ(view.fullScreenLeaves, 1);
}

TEST_F(TransportTest, CommandsThatCannotApplyChangeNothing) {
    // Nothing loaded: no command reaches the Player, but Stop is remembered.
    view.loaded = false;
    for (auto command : {&Transport::Play, &Transport::FastForward, &Transport::StepForward,
                         &Transport::GoToStart, &Transport::Pause, &Transport::Stop}) {
        (transport.*command)();
        EXPECT_EQ(player.State(), 0);
        EXPECT_FALSE(transport.IsPlaying());
    }
    EXPECT_EQ(transport.StopPressed(), 1);
    EXPECT_EQ(view.missingPrompts, 0);

    // The recording is gone: each moving command offers to remove the entry instead.
    view.loaded = true;
    view.present = false;
    for (auto command : {&Transport::Play, &Transport::FastForward, &Transport::StepForward,
                         &Transport::StepBack, &Transport::GoToStart}) {
        (transport.*command)();
    }
    EXPECT_EQ(view.missingPrompts, 5);
    EXPECT_EQ(player.State(), 0);
    EXPECT_EQ(transport.StopPressed(), 1);

    // A Player that refuses the run leaves the window idle, with no end owed.
    view.present = true;
    ASSERT_EQ(player.Open((folder / "absent.msd").string()), 0);
    transport.Play();
    EXPECT_TRUE(Idle());
    EXPECT_EQ(transport.StopPressed(), 0);
    transport.FastForward();
    EXPECT_TRUE(Idle());
}

// A speed chosen while paused is the speed of the next Play, and of Play during a
// fast-forward run; until one is chosen Play runs at the recorded pace.
TEST_F(TransportTest, ASpeedChosenWhilePausedHoldsAtPlay) {
    transport.Play();
    EXPECT_EQ(player.Rate(), 1.0);
    ASSERT_TRUE(RunUnderWay());
    transport.Pause();
    ASSERT_EQ(DeliverRunEnd(), EngineEvent::kRunStopped);
    transport.ChooseRate(2.0);
    EXPECT_EQ(player.Rate(), 2.0);
    transport.Play();
    ASSERT_TRUE(transport.IsPlaying());
    EXPECT_EQ(player.Rate(), 2.0);
    transport.FastForward();
    EXPECT_EQ(player.Rate(), 0.0);
    transport.Play();  // during the run: back to the chosen pace
    EXPECT_EQ(player.Rate(), 2.0);
    transport.Stop();
    // The fast-forward run may reach the end of the four seconds before Play slows it again
    // (a loaded machine can hold this thread that long): either end serves.
    const std::optional<EngineEvent> end = DeliverRunEnd();
    ASSERT_TRUE(end == EngineEvent::kRunStopped || end == EngineEvent::kRunFinished);
    EXPECT_EQ(transport.ChosenRate(), 2.0);
}

}  // namespace
}  // namespace qv
