// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/CompareSoundPlayer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/HeadlessHost.h"
#include "engine/Player.h"

namespace qv {

// The Player's messages are not needed: the thread looks at the Player itself.
class CompareSoundHost final : public HeadlessHost {
  public:
    void Notify(EngineEvent, uint32_t) override {}
};

namespace {

// How often a run is looked at for its drift and its end.
constexpr std::chrono::milliseconds kLookInterval{10};
// How long a stopped run may take to end (it ends within a packet).
constexpr std::chrono::milliseconds kLongestStop{3000};
// What the start of a run may be brought forward by, for an output slow to open.
constexpr double kLongestStartDelayMs = 500;

using std::chrono::steady_clock;

}  // namespace

// Extrapolates at 1x: a course that showed 1000 ms stands at 1250 ms a quarter of a second later.
// It does not look at running, so it is meaningful only for a running course.
double ClockAt(const CompareSoundPlayer::Course& course, CompareSoundPlayer::SteadyTime now) {
    return course.clockMs + std::chrono::duration<double, std::milli>(now - course.at).count();
}

CompareSoundPlayer::CompareSoundPlayer()
    : host(std::make_unique<CompareSoundHost>()), thread([this] { Loop(); }) {}

CompareSoundPlayer::~CompareSoundPlayer() {
    {
        std::lock_guard<std::mutex> guard(mutex);
        // Set under the mutex, so the thread cannot miss it between testing its condition and
        // going to sleep.
        quit = true;
    }
    wake.notify_all();
    thread.join();
}

bool CompareSoundPlayer::Open(const CompareSoundTrack& opened, std::string& reason) {
    bool ok = false;
    std::unique_lock<std::mutex> lock(mutex);
    // The job borrows Open's locals by reference, which holds because Open does not return before
    // jobDone. The code is copied here, under the mutex, since the job runs without it.
    job = [&, code = pendingCode] {
        player = std::make_unique<Player>(host.get());
        player->SetSecurityCode(code);
        if (!player->Init() || player->Open(opened.Path()) == 0) {
            reason = "cannot be opened";
        } else if (player->IsVideo()) {
            reason = "is no sound recording";
        } else {
            track = opened;
            ok = true;
        }
        // Without a player, Loop ignores courses and codes until another Open succeeds.
        if (!ok) {
            player.reset();
        }
    };
    jobDone = false;
    wake.notify_all();
    wake.wait(lock, [this] { return jobDone; });
    return ok;
}

void CompareSoundPlayer::Follow(const Course& next) {
    {
        std::lock_guard<std::mutex> guard(mutex);
        // Only the newest course is kept; one the thread has not taken yet is overwritten.
        course = next;
        courseChanged = true;
    }
    wake.notify_all();
}

void CompareSoundPlayer::SetCode(const SecurityCode& code) {
    {
        std::lock_guard<std::mutex> guard(mutex);
        pendingCode = code;
        reapply = true;
    }
    wake.notify_all();
}

bool CompareSoundPlayer::Sounding() const {
    std::lock_guard<std::mutex> guard(mutex);
    return sounding;
}

bool CompareSoundPlayer::Idle() const {
    std::lock_guard<std::mutex> guard(mutex);
    // busy covers the time when the requests are already taken but still being carried out.
    return !job && !courseChanged && !reapply && !busy;
}

CompareSoundPlayer::Counts CompareSoundPlayer::Taken() const {
    std::lock_guard<std::mutex> guard(mutex);
    return counts;
}

// Each round takes all requests under the mutex, works on them with the mutex released, then
// publishes the outcome under it again. That way the public calls never wait for a Player
// operation, except Open, which means to.
void CompareSoundPlayer::Loop() {
    std::unique_lock<std::mutex> lock(mutex);
    const auto woken = [this] { return quit || job || courseChanged || reapply; };
    for (;;) {
        if (!run) {
            wake.wait(lock, woken);
        } else {
            // A run that waits sleeps until it is due; a started one is looked at every 10 ms.
            // Without a run there is nothing to time, so the thread sleeps until it is woken.
            wake.wait_until(lock, run->started ? steady_clock::now() + kLookInterval : run->due,
                            woken);
        }
        if (quit) {
            break;
        }
        // Set in the same locked stretch that clears the requests, so Idle sees no gap between the
        // two.
        busy = true;
        const std::function<void()> work = std::exchange(job, nullptr);
        const bool changed = std::exchange(courseChanged, false);
        const bool apply = std::exchange(reapply, false);
        const SecurityCode code = pendingCode;
        const Course next = course;
        lock.unlock();
        if (work) {
            work();
            if (apply && player) {
                player->SetSecurityCode(code);
            }
        } else if (player) {
            if (apply) {
                player->SetSecurityCode(code);
            }
            if (changed) {
                Carry(next, steady_clock::now());
            }
            Advance(followed, steady_clock::now());
        }
        lock.lock();
        if (work) {
            jobDone = true;
            wake.notify_all();
        }
        // A copy for Sounding, because run itself belongs to this thread and is not guarded.
        sounding = run.has_value();
        busy = false;
    }
    lock.unlock();
    // Before the player goes, as stopping a started run calls it; unlocked, as the wait in there
    // may be long.
    StopRun();
    player.reset();
}

// A clock that kept its pace keeps the run; any other change starts it anew.
void CompareSoundPlayer::Carry(const Course& next, SteadyTime now) {
    // With the old clock at 1500 ms, a new course that shows 1515 keeps the run, and one that
    // shows 1530 restarts it. A changed offset restarts it too.
    const bool kept = followed.running && next.running && followed.offsetMs == next.offsetMs &&
                      std::abs(ClockAt(followed, next.at) - next.clockMs) <=
                          static_cast<double>(kJumpLimit.count());
    // Taken over even when the run is kept, so drift is then measured from the newest anchor.
    followed = next;
    if (kept) {
        return;
    }
    StopRun();
    track.SetOffset(next.offsetMs);
    if (next.running) {
        Schedule(next, now);
    }
}

// Picks the next packet that can still be heard on time and sets when to start it. With the clock
// at 1000 and a start delay of 100, it asks for a start after 1100. If that start is at 1200 with
// a lead of 40, the wait is 1200 - 40 - 1000 - 100 = 60 ms. A negative wait becomes an immediate
// start.
void CompareSoundPlayer::Schedule(const Course& on, SteadyTime now) {
    const double clockMs = ClockAt(on, now);
    const std::optional<CompareSoundTrack::Start> start =
        track.FirstStartAfter(static_cast<int64_t>(std::ceil(clockMs + startDelayMs)));
    if (!start) {
        return;
    }
    const double waitMs =
        static_cast<double>(start->clockMs - start->leadMs) - clockMs - startDelayMs;
    run = Run{*start,
              now + std::chrono::duration_cast<steady_clock::duration>(
                        std::chrono::duration<double, std::milli>(std::max(0.0, waitMs))),
              false, 0};
}

void CompareSoundPlayer::Advance(const Course& on, SteadyTime now) {
    if (!run) {
        return;
    }
    const std::vector<ComparePlacement::Picture>& packets = track.Placement().Pictures();
    if (!run->started) {
        if (now < run->due) {
            return;
        }
        // Read before Play, so that a packet number left from an earlier run is not taken for
        // progress of this one.
        run->lastPresenting = player->PresentingPacket();
        player->SetRate(1.0);
        const bool started = player->Play(packets[run->start.packet].timeMs) == 1;
        std::lock_guard<std::mutex> guard(mutex);
        ++(started ? counts.starts : counts.refused);
        if (started) {
            run->started = true;
        } else {
            // A refused run is not tried again until Carry schedules another.
            run.reset();
        }
        return;
    }
    if (player->State() == 0) {
        // The sound's end, or a part that cannot be read: on from the clock, if anything.
        StopRun();
        Schedule(on, now);
        return;
    }
    const uint32_t presenting = player->PresentingPacket();
    if (presenting == run->lastPresenting) {
        return;
    }
    run->lastPresenting = presenting;
    // The search relies on the packets being in ascending order of packetIndex. A presented packet
    // that the track does not list is not judged.
    const auto found = std::lower_bound(
        packets.begin(), packets.end(), presenting,
        [](const ComparePlacement::Picture& p, uint32_t index) { return p.packetIndex < index; });
    if (found == packets.end() || found->packetIndex != presenting) {
        return;
    }
    // A packet at 5000 with offset 200 and lead 50 should be handed over at 5150. If the clock
    // shows 5240 by then, the drift is +90, the sound is late, and the default limit of 80 is
    // exceeded.
    const double handOverMs =
        static_cast<double>(found->clockMs + track.Offset() - run->start.leadMs);
    const double driftMs = ClockAt(on, now) - handOverMs;
    if (std::abs(driftMs) <= static_cast<double>(driftLimitMs.load())) {
        return;
    }
    // A run late from its first packet on waited for the output to open: later runs
    // start that much earlier.
    if (static_cast<size_t>(found - packets.begin()) == run->start.packet) {
        // Drift adds to the delay already allowed for: 100 with a drift of +90 becomes 190. A
        // first packet that comes too early shortens it again, never below 0.
        startDelayMs = std::clamp(startDelayMs + driftMs, 0.0, kLongestStartDelayMs);
    }
    {
        std::lock_guard<std::mutex> guard(mutex);
        ++counts.resyncs;
    }
    StopRun();
    Schedule(on, now);
}

void CompareSoundPlayer::StopRun() {
    if (!run) {
        return;
    }
    // A run still waiting for its instant has not touched the player and is simply dropped.
    if (run->started) {
        if (player->State() == 1) {
            player->Stop();
            const auto deadline = steady_clock::now() + kLongestStop;
            while (player->State() != 0 && steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        // Also called for a run that had already come to its end by itself.
        player->EndRun();
    }
    run.reset();
}

}  // namespace qv
