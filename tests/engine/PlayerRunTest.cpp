// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/PlayerSession.h"
#include "support/RecordingScript.h"
#include "support/TempDir.h"

namespace qv {
namespace {

using test::Indexing;
using test::PlayerSession;
using test::RecordingScript;
using Clock = std::chrono::steady_clock;

// Five pictures, delayMs apart.
RecordingScript PacedScript(uint32_t delayMs) {
    RecordingScript script(3);
    // Four gaps separate the five pictures, so at rate 1.0 a delayMs of 5000 spreads them over 20
    // seconds. The tests that end a run early rely on this: a run that ignored the request would
    // outlast their time limits.
    script.Delay(delayMs).Key(21).Relative(42).Difference().Difference().Difference();
    return script;
}

// Polls on the calling thread, so the condition must be something that can be read while a run is
// going on. It is tested before the deadline, so a condition that already holds succeeds even with
// a timeout of 0.
bool WaitUntil(const std::function<bool()>& condition, uint32_t timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

int RunEndMessages(const std::vector<HostMessage>& messages) {
    int count = 0;
    for (const HostMessage& m : messages) {
        // The comparison adds 1 for either kind of end, so a run that reported both would count as
        // 2.
        count += m.event == EngineEvent::kRunFinished || m.event == EngineEvent::kRunStopped;
    }
    return count;
}

class PlayerRun : public ::testing::TestWithParam<Indexing> {
  protected:
    std::string Write(const RecordingScript& script, const std::string& name) {
        const std::string path = dir.File(name);
        // An ASSERT needs a function returning void. This one returns the path, so a failed write
        // is recorded and the test continues until opening the file fails.
        EXPECT_TRUE(script.Write(path, GetParam()));
        return path;
    }

    test::TempDir dir;
};

TEST_P(PlayerRun, EveryWayOfEndingARunPostsOneMessageAndLeavesItResumable) {
    // The 5 second gap is longer than the 3 second limit below, so an ending that waited for the
    // next packet would fail.
    const RecordingScript script = PacedScript(5000);
    const std::string path = Write(script, "slow.msd");
    // This recording has five pictures as well, so the count of remaining pictures at the end of
    // the loop is the same for all three endings.
    const std::string other = Write(PacedScript(40), "other.msd");
    struct Ending {
        const char* name;
        std::function<void(PlayerSession&)> end;
    } endings[] = {
        {"stop", [](PlayerSession& s) { s.player.Stop(); }},
        {"go to start",
         [](PlayerSession& s) {
             s.player.GoToStart();
             EXPECT_TRUE(s.host.RewindPending());
         }},
        {"open", [&](PlayerSession& s) { EXPECT_EQ(s.player.Open(other), 1); }},
    };
    for (const Ending& ending : endings) {
        PlayerSession session;
        ASSERT_TRUE(session.player.Open(path));
        session.player.SetRate(1.0);
        ASSERT_EQ(session.player.Play(0), 1);
        // With the first picture out and the next one seconds away, the ending reaches the run
        // during its wait between packets.
        ASSERT_TRUE(WaitUntil([&] { return session.PublishedCount() == 1; }, 10000));
        const auto asked = Clock::now();
        ending.end(session);
        EXPECT_EQ(session.host.WaitForRunEnd(10000), EngineEvent::kRunStopped) << ending.name;
        EXPECT_LT(Clock::now() - asked, std::chrono::seconds(3)) << ending.name;
        EXPECT_EQ(session.player.State(), 0);
        // The end of a run must also release the recording: no descriptor on it may remain,
        // whichever way the run ended.
        EXPECT_EQ(test::OpenDescriptorsOn(path), 0) << ending.name;
        // WaitForRunEnd has already taken the one expected message. The pause gives a wrongly
        // posted second one time to arrive before the queue is checked.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(RunEndMessages(session.host.TakeMessages()), 0) << ending.name;
        // Play (-1) goes on with the packet after the one presented.
        session.TakeLines();
        ASSERT_EQ(session.RunToEnd(-1), EngineEvent::kRunFinished) << ending.name;
        // One of the five pictures was shown before the ending, which leaves four.
        EXPECT_EQ(session.TakeLines().size(), 4u) << ending.name;
    }
}

TEST_P(PlayerRun, StopRightAfterTheStartIsNotLost) {
    const std::string path = Write(PacedScript(5000), "slow.msd");
    PlayerSession session;
    ASSERT_TRUE(session.player.Open(path));
    // Nothing waits between Play and Stop, so the stop can arrive before the run has presented
    // anything; twenty rounds vary the timing. A lost stop would let the run last 20 seconds,
    // beyond the 10 second wait for its end.
    for (int i = 0; i < 20; ++i) {
        session.player.SetRate(1.0);
        ASSERT_EQ(session.player.Play(0), 1);
        session.player.Stop();
        ASSERT_EQ(session.host.WaitForRunEnd(10000), EngineEvent::kRunStopped) << i;
        ASSERT_TRUE(WaitUntil([&] { return session.player.State() == 0; }, 10000));
    }
}

TEST_P(PlayerRun, DestroyingThePlayerEndsTheRunWithOneMessage) {
    const std::string path = Write(PacedScript(5000), "slow.msd");
    // The host is declared apart from the player and before it, so it outlives the player and
    // still holds the messages posted during destruction.
    HeadlessHost host;
    auto player = std::make_unique<Player>(&host);
    ASSERT_TRUE(player->Init());
    ASSERT_TRUE(player->Open(path));
    ASSERT_EQ(player->Play(0), 1);
    const auto asked = Clock::now();
    player.reset();
    EXPECT_LT(Clock::now() - asked, std::chrono::seconds(3));
    EXPECT_EQ(test::OpenDescriptorsOn(path), 0);
    // There is no waiting here: the message must already be posted when the destructor returns.
    EXPECT_EQ(RunEndMessages(host.TakeMessages()), 1);
}

TEST_P(PlayerRun, RecordedPaceAtRateOneAndRateChangesAtTheNextPacket) {
    const RecordingScript script = PacedScript(150);
    const std::string path = Write(script, "paced.msd");
    PlayerSession session;
    std::mutex mutex;
    std::vector<Clock::time_point> shownAt;
    session.host.SetFrameObserver([&](const FrameSlot&) {
        std::lock_guard guard(mutex);
        shownAt.push_back(Clock::now());
    });
    ASSERT_TRUE(session.player.Open(path));
    session.player.SetRate(1.0);
    // Read before Play, so it is no later than the start of the run's clock. Times measured from
    // it can come out longer than on that clock, but not shorter, which keeps the lower bound
    // below valid.
    const auto playAt = Clock::now();
    ASSERT_EQ(session.player.Play(0), 1);
    const auto shownCount = [&] {
        std::lock_guard guard(mutex);
        return shownAt.size();
    };
    ASSERT_EQ(session.host.WaitForRunEnd(test::kRunTimeoutMs), EngineEvent::kRunFinished);
    ASSERT_EQ(shownCount(), 5u);
    const auto sincePlay = [&](size_t k) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(shownAt[k] - playAt).count();
    };
    for (size_t k = 1; k < shownAt.size(); ++k) {
        // No picture before its time on the run's clock, which starts inside Play (the first
        // picture may be shown late, by its decode, so it is no reference for the others);
        // within the loop's 10 ms granularity, with room for a busy machine.
        EXPECT_GE(sincePlay(k), static_cast<long>(script.PacketTimes()[k]) - 15) << k;
        // The upper bound counts from the first picture, so a slow start is not held against the
        // later ones. For a packet time of 300 ms, the picture may come no earlier than 285 ms
        // after Play and no later than 450 ms after the first picture.
        EXPECT_LE(sincePlay(k) - sincePlay(0), static_cast<long>(script.PacketTimes()[k]) + 150)
            << k;
    }

    // Seconds between packets at rate 1.0; switched to full speed after the first picture,
    // the rest follow at once.
    const std::string slow = Write(PacedScript(4000), "slow.msd");
    ASSERT_TRUE(session.player.Open(slow));
    // The observer stays installed, so the times of the first run are dropped before the second
    // one starts counting. The rate is still 1.0 from above.
    shownAt.clear();
    ASSERT_EQ(session.player.Play(0), 1);
    ASSERT_TRUE(WaitUntil([&] { return shownCount() == 1; }, 10000));
    // Between packets the position moves on in steps of about 300 ms.
    ASSERT_TRUE(WaitUntil([&] { return session.player.PositionMs() >= 300; }, 3000));
    EXPECT_LT(session.player.PositionMs(), 4000u);
    const auto switched = Clock::now();
    session.player.SetRate(0.0);
    ASSERT_EQ(session.host.WaitForRunEnd(test::kRunTimeoutMs), EngineEvent::kRunFinished);
    // At the switch about 3.7 seconds can remain until the second picture. Finishing within 2.5
    // seconds shows that the new rate cuts the current wait short instead of applying after it.
    EXPECT_LT(Clock::now() - switched, std::chrono::milliseconds(2500));
    EXPECT_EQ(shownCount(), 5u);
}

// A held first packet (a loop's Out kept on screen for its interval) waits that long at the
// run's rate before the run's first picture; the run after it starts at once again.
TEST_P(PlayerRun, AHeldFirstPacketWaitsItsTimeAtTheRate) {
    const std::string path = Write(PacedScript(40), "paced.msd");
    PlayerSession session;
    // When the run's first picture was published, as a steady clock's count.
    std::atomic<Clock::rep> firstShown{0};
    session.host.SetFrameObserver([&](const FrameSlot&) {
        // The exchange stores the time only while firstShown is 0, so later pictures of the same
        // run leave it alone. A failed exchange overwrites `none`, which is why it is set anew on
        // each call.
        Clock::rep none = 0;
        firstShown.compare_exchange_strong(none, Clock::now().time_since_epoch().count());
    });
    ASSERT_TRUE(session.player.Open(path));
    struct Case {
        uint32_t holdMs;
        double rate;
        long atLeastMs;
    };
    // The hold is divided by the rate: 600 ms takes 600 ms at 1.0 and 300 ms at 2.0. The last case
    // asks for no hold after two held runs.
    for (const Case& c : {Case{600, 1.0, 600}, Case{600, 2.0, 300}, Case{0, 1.0, 0}}) {
        SCOPED_TRACE(c.rate);
        // Reset while no run is active, so that the next picture published is recorded as the
        // first.
        firstShown = 0;
        session.player.SetRate(c.rate);
        session.player.HoldFirstPacket(c.holdMs);
        const auto playAt = Clock::now();
        ASSERT_EQ(session.player.Play(0), 1);
        ASSERT_EQ(session.host.WaitForRunEnd(test::kRunTimeoutMs), EngineEvent::kRunFinished);
        ASSERT_NE(firstShown.load(), 0);
        const Clock::time_point shown{Clock::duration(firstShown.load())};
        // Just a lower bound is checked, since decoding and a busy machine can delay the picture
        // further.
        EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(shown - playAt).count(),
                  c.atLeastMs);
    }
}

// Just two modes are instantiated below. Adding kRevision1 there needs a name of its own here,
// because it would otherwise share "Revision2" and GoogleTest rejects duplicate names.
std::string RunIndexingName(const ::testing::TestParamInfo<Indexing>& info) {
    return info.param == Indexing::kScanned ? "Scanned" : "Revision2";
}

INSTANTIATE_TEST_SUITE_P(ScannedAndCompanions, PlayerRun,
                         ::testing::Values(Indexing::kScanned, Indexing::kRevision2),
                         RunIndexingName);

}  // namespace
}  // namespace qv
